import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The chosen recipient in the input row: "@" or "#" and the name on a capsule. It grows in
// from a little smaller as it appears.
Capsule {
    id: root
    property string label
    property bool reduceMotion: false
    objectName: "recipientChip"
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    color: Colors.wash(0.14)
    visible: label !== ""
    onVisibleChanged: if (visible && !reduceMotion) appear.restart()

    ParallelAnimation {
        id: appear
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutQuad }
        NumberAnimation { target: root; property: "scale"; from: 0.9; to: 1; duration: 160; easing.type: Easing.OutQuad }
    }
    Text {
        id: text
        x: 8
        y: 3
        text: root.label
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.family: "Inter"
        font.pixelSize: 13
        color: Colors.barText
    }
}
