import QtQuick
import Corvane.UI
import Corvane.Charts

// Where the window's cost came from: a thin bar of the parts, one line per part with its amount
// and share, and the uncounted shared-key cost when there is one. Read-only.
Column {
    id: list
    // CostSplitPartValue each: the parts, then the note where there is one.
    property var parts: []
    readonly property var shares: parts.filter(p => !p.note)

    spacing: 5

    Item {
        width: list.width
        height: 7
        SegmentBar {
            width: parent.width
            height: 4
            values: list.shares.map(p => p.fraction)
            colors: list.shares.map(p => p.color)
            total: 1
        }
    }
    Repeater {
        model: list.parts
        delegate: Item {
            required property var modelData
            width: list.width
            height: 13 + (modelData.note ? 2 : 0)
            Rectangle {
                visible: !modelData.note
                anchors.verticalCenter: label.verticalCenter
                width: 6
                height: 6
                radius: Metrics.barRadius
                color: modelData.note ? Colors.transparent : modelData.color
            }
            PlainText {
                id: label
                x: modelData.note ? 0 : 12
                y: modelData.note ? 2 : 0
                width: amount.x - x - 4
                text: modelData.label
                font.pixelSize: Metrics.captionSize
                color: modelData.note ? Colors.mutedText : Colors.text
            }
            PlainText {
                id: amount
                anchors.right: share.left
                anchors.rightMargin: modelData.note ? -share.width : 6
                anchors.baseline: label.baseline
                text: modelData.amount
                font.pixelSize: Metrics.captionSize
                color: modelData.note ? Colors.mutedText : Colors.text
            }
            PlainText {
                id: share
                anchors.right: parent.right
                anchors.baseline: label.baseline
                width: modelData.note ? 0 : 30
                horizontalAlignment: Text.AlignRight
                visible: !modelData.note
                text: modelData.share || ""
                font.pixelSize: Metrics.captionSize
                color: Colors.mutedText
            }
        }
    }
}
