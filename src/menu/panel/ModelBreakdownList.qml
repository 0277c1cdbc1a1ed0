import QtQuick
import Corvane.UI
import Corvane.Menu

// Spend or tokens by model: an optional title, one bar split by share, and a line per model
// with its colour, name, amount and share. An empty breakdown takes no space.
Column {
    id: list
    // As ModelBreakdownListModel builds them.
    property var lines: []
    // Shown only when not empty.
    property string title
    readonly property color muted: Colors.mutedText

    visible: lines.length > 0
    spacing: Metrics.itemSpacing

    ModelBreakdownListModel {
        id: rules
        lines: list.lines
    }
    PlainText {
        width: list.width
        visible: list.title !== ""
        text: list.title
        font.pixelSize: Metrics.footnoteSize
        color: list.muted
    }
    Item {
        width: list.width
        height: 4
        // The segments, clipped to a capsule.
        Rectangle {
            id: capsule
            anchors.fill: parent
            radius: 2
            color: Colors.transparent
            clip: true
            Row {
                spacing: 1.5
                Repeater {
                    model: list.lines
                    delegate: Rectangle {
                        required property modelBreakdownLineValue modelData
                        required property int index
                        width: rules.segmentWidth(index, capsule.width)
                        height: 4
                        color: modelData.color
                        radius: index === 0 || index === list.lines.length - 1 ? 2 : 0
                    }
                }
            }
        }
    }
    Repeater {
        model: list.lines
        delegate: Row {
            id: line
            required property modelBreakdownLineValue modelData
            // The layout check holds each line's texts to its width.
            objectName: "row"
            width: list.width
            spacing: Metrics.itemSpacing
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: Metrics.barRadius
                color: modelData.color
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                // What the dot, the gap, the amount, the share and the four spacings leave.
                width: list.width - 6 - 4 - amount.implicitWidth - 30 - 4 * line.spacing
                text: modelData.label
                font.pixelSize: Metrics.captionSize
            }
            Item {
                width: 4
                height: 1
            }
            PlainText {
                id: amount
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.amount
                font.pixelSize: Metrics.captionSize
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                horizontalAlignment: Text.AlignRight
                text: modelData.percent
                font.pixelSize: Metrics.captionSize
                color: list.muted
            }
        }
    }
}
