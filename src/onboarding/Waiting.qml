import QtQuick
import Corvane.Onboarding

// A spinner with a line of text beside it.
Row {
    id: waiting
    property string text
    spacing: 7
    Spinner {
        anchors.verticalCenter: parent.verticalCenter
        width: 12.8
        height: 12.8
        color: Style.muted
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: waiting.text
        textFormat: Text.PlainText
        font: Style.pelm(12)
        color: Style.muted
    }
}
