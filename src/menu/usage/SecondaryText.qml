import QtQuick
import Corvane.UI
import Corvane.Menu

// One side of the header's secondary line, 4 points under the figures: a one-line text, or a
// 64 × 8 loading bar in its place while the figures are pending. Reports the pointer over its
// whole rectangle.
Item {
    id: line
    // A UsageHeaderKinds.Line.
    property int kind: UsageHeaderKinds.Dash
    property string text
    property color color: Colors.mutedText
    property bool trailing: false
    signal hovered(bool on)

    implicitWidth: label.implicitWidth
    implicitHeight: 18
    width: implicitWidth
    height: implicitHeight

    PlainText {
        id: label
        y: 4
        width: line.width
        horizontalAlignment: line.trailing ? Text.AlignRight : Text.AlignLeft
        text: line.text
        color: line.color
        font.pixelSize: Metrics.detailSize
        opacity: line.kind === UsageHeaderKinds.Placeholder ? 0 : 1
    }
    LoadingBarItem {
        y: 4 + (label.height - height) / 2
        anchors.right: line.trailing ? parent.right : undefined
        width: 64
        height: 8
        opacity: line.kind === UsageHeaderKinds.Placeholder ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    HoverHandler {
        onHoveredChanged: line.hovered(hovered)
    }
}
