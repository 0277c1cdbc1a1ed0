import QtQuick
import Corvane.UI

// A key cap followed by what the key does.
Row {
    id: hint
    property string key
    property string label

    spacing: 6

    Keycap {
        key: hint.key
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: 0.5
        text: hint.label
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: Colors.barSecondary
    }
}
