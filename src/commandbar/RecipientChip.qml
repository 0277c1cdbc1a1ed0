import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The chosen recipient in the input row: "@" or "#" and the name on a capsule, cut short with
// an ellipsis past `maximumWidth`. It grows in from a little smaller as it appears.
Capsule {
    id: root
    property string label
    property bool reduceMotion: false
    property real maximumWidth: Infinity
    objectName: "recipientChip"
    implicitWidth: Math.min(text.implicitWidth + 16, Math.max(maximumWidth, 16))
    implicitHeight: text.implicitHeight + 6
    color: Colors.wash(0.14)
    visible: label !== ""
    onVisibleChanged: if (visible && !reduceMotion) appear.restart()

    ParallelAnimation {
        id: appear
        NumberAnimation { target: root; property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutQuad }
        NumberAnimation { target: root; property: "scale"; from: 0.9; to: 1; duration: 160; easing.type: Easing.OutQuad }
    }
    PlainText {
        id: text
        x: 8
        y: 3
        width: root.implicitWidth - 16
        text: root.label
        color: Colors.barText
    }
}
