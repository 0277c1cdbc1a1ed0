import QtQuick
import Corvane.UI

// One key drawn as a small rounded cap: the command bar's hints and the search shortcut in the
// settings card.
Rectangle {
    id: cap
    property string key

    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: 20
    radius: 5
    color: Colors.wash(0.09)

    PlainText {
        id: label
        anchors.centerIn: parent
        text: cap.key
        font.pixelSize: Metrics.detailSize
        font.weight: Font.Medium
        color: Colors.keycapText
    }
}
