import QtQuick
import Corvane.UI
import Corvane.Onboarding

// A spinner with a line of text beside it.
Row {
    id: waiting
    property string text
    spacing: 7
    ActivityIndicator {
        anchors.verticalCenter: parent.verticalCenter
        width: 12.8
        height: 12.8
        color: Colors.muted
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: waiting.text
        textFormat: Text.PlainText
        font: Typeface.pelm(12)
        color: Colors.muted
    }
}
