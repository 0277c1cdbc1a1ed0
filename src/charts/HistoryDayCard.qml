import QtQuick
import Corvane.UI
import Corvane.Charts

// The card of one day of the line chart (HistoryDayCardModel has its figures): the date and
// the other metric, the total, the day's limit with its pacing sentence, then the largest
// groups of the day. At least 150 points wide; long labels widen it instead of being cut.
Item {
    id: card
    required property HistoryDayCardModel rules
    readonly property color muted: Colors.mutedText
    readonly property color budgetGrey: Colors.budgetGrey
    readonly property real contentWidth: {
        let widest = 150
        for (let i = 0; i < column.children.length; ++i)
            widest = Math.max(widest, column.children[i].implicitWidth)
        return widest
    }

    implicitWidth: contentWidth + 22
    implicitHeight: column.implicitHeight + 22

    PanelSurface {
        anchors.fill: parent
        radius: Metrics.cardRadius
    }
    Column {
        id: column
        x: 11
        y: 11
        width: card.contentWidth
        spacing: 4

        Item {
            implicitWidth: date.implicitWidth + 12 + other.implicitWidth
            width: parent.width
            height: Math.max(date.implicitHeight, other.implicitHeight)
            PlainText {
                id: date
                text: card.rules.date
                font.pixelSize: Metrics.captionSize
                color: card.muted
                elide: Text.ElideNone
            }
            PlainText {
                id: other
                anchors.right: parent.right
                text: card.rules.other
                visible: text.length > 0
                font.pixelSize: Metrics.captionSize
                color: card.muted
                elide: Text.ElideNone
            }
        }
        Item {
            implicitWidth: 12 + totalLabel.implicitWidth + 12 + total.implicitWidth
            width: parent.width
            height: total.implicitHeight
            Rectangle {
                y: (parent.height - 6) / 2
                width: 6
                height: 6
                radius: 3
                color: Colors.wash(0.8)
            }
            PlainText {
                id: totalLabel
                x: 12
                text: "Total"
                font.pixelSize: Metrics.captionSize
            }
            PlainText {
                id: total
                anchors.right: parent.right
                text: card.rules.total
                font.pixelSize: Metrics.captionSize
                font.weight: Font.DemiBold
                elide: Text.ElideNone
            }
        }
        Item {
            visible: card.rules.hasLimit
            implicitWidth: Math.max(limitRow.implicitWidth, explanation.implicitWidth)
            width: parent.width
            height: limitRow.height + 1 + explanation.height
            Item {
                id: limitRow
                implicitWidth: 16 + limitLabel.implicitWidth + 12 + limit.implicitWidth
                width: parent.width
                height: limit.implicitHeight
                DashedLine {
                    y: (parent.height - 6) / 2
                    width: 10
                    height: 6
                    color: card.budgetGrey
                    lineWidth: 1.4
                    dash: [3, 2]
                }
                PlainText {
                    id: limitLabel
                    x: 16
                    text: "Limit"
                    font.pixelSize: Metrics.captionSize
                }
                PlainText {
                    id: limit
                    anchors.right: parent.right
                    text: card.rules.limit
                    font.pixelSize: Metrics.captionSize
                    color: card.budgetGrey
                    elide: Text.ElideNone
                }
            }
            PlainText {
                id: explanation
                y: limitRow.height + 1
                leftPadding: 16
                text: card.rules.explanation
                font.pixelSize: Metrics.footnoteSize
                color: card.muted
                elide: Text.ElideNone
            }
        }
        Item {
            visible: card.rules.rows.length > 0
            width: parent.width
            height: 11
            FullSeparator {
                y: 1
                bleed: 11
            }
        }
        Repeater {
            model: card.rules.rows
            Item {
                id: row
                required property swatchRow modelData
                implicitWidth: 12 + label.implicitWidth + 12 + amount.implicitWidth
                width: column.width
                height: amount.implicitHeight
                Rectangle {
                    y: (parent.height - 6) / 2
                    width: 6
                    height: 6
                    radius: 3
                    color: row.modelData.color
                }
                PlainText {
                    id: label
                    x: 12
                    text: row.modelData.label
                    font.pixelSize: Metrics.captionSize
                    elide: Text.ElideNone
                }
                PlainText {
                    id: amount
                    anchors.right: parent.right
                    text: row.modelData.amount
                    font.pixelSize: Metrics.captionSize
                    elide: Text.ElideNone
                }
            }
        }
    }
}
