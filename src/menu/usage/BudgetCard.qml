import QtQuick
import Corvane.UI
import Corvane.Menu

// The limit figure's hover card: the limit's name and kind, a share bar (spend still syncing as
// its paler part), the window's dates and spend against its share, and the grid of limit, spent,
// left or over, target, pace and reset: the section's budgetCard.
Item {
    id: root
    required property UsageHistorySectionModel section
    signal hovered(bool on)

    width: 240
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 28

    Flag {
        id: syncHover
        value: false
    }
    PanelSurface {
        anchors.fill: parent
        radius: Metrics.cardRadius
    }
    HoverHandler {
        onHoveredChanged: root.hovered(hovered)
    }

    Column {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 0

        Item {
            width: column.width
            height: title.implicitHeight
            PlainText {
                id: title
                width: parent.width - badge.implicitWidth - 6
                text: root.section.budgetCard.title
                font.pixelSize: Metrics.bodySize
                font.weight: Font.DemiBold
            }
            PlainText {
                id: badge
                anchors.right: parent.right
                anchors.baseline: title.baseline
                text: root.section.budgetCard.badge
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
        }
        Item { width: 1; height: 10 }
        Item {
            width: column.width
            height: Math.max(share.implicitHeight, 6)
            Item {
                id: bar
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - share.implicitWidth - 8
                height: 6
                readonly property color tint: root.section.budgetCard.over ? Colors.budgetWarning : Colors.text
                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.barRadius
                    color: Colors.wash(0.1)
                }
                Rectangle {
                    visible: root.section.budgetCard.pendingFraction >= 0
                    width: Math.max(0, root.section.budgetCard.pendingFraction) * bar.width
                    height: 6
                    radius: Metrics.barRadius
                    color: bar.tint
                    opacity: 0.35
                }
                Rectangle {
                    width: root.section.budgetCard.settledFraction * bar.width
                    height: 6
                    radius: Metrics.barRadius
                    color: bar.tint
                    opacity: root.section.budgetCard.over ? 1 : 0.85
                }
            }
            PlainText {
                id: share
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.section.budgetCard.value
                font.pixelSize: Metrics.bodySize
                font.weight: Font.DemiBold
                color: root.section.budgetCard.over ? Colors.budgetWarning : Colors.text
            }
        }
        Item { width: 1; height: 8 }
        Item {
            width: column.width
            height: dates.implicitHeight
            PlainText {
                id: dates
                text: root.section.budgetCard.dates
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
            PlainText {
                anchors.right: parent.right
                anchors.baseline: dates.baseline
                text: root.section.budgetCard.amounts
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
        }
        Item {
            width: column.width
            height: 17
            FullSeparator { y: 4; bleed: 14 }
        }
        Column {
            id: grid
            width: column.width
            spacing: 7
            Repeater {
                model: root.section.budgetCard.rows
                delegate: Item {
                    id: entry
                    // A BudgetCardRow.
                    required property var modelData
                    readonly property var row: modelData
                    width: grid.width
                    height: row.kind === BudgetCardRowKinds.Separator ? 11
                          : row.kind === BudgetCardRowKinds.Title ? titleLabel.implicitHeight + 1
                          : row.kind === BudgetCardRowKinds.Note ? noteText.implicitHeight
                          : valueLabel.implicitHeight

                    Item {
                        visible: entry.row.kind === BudgetCardRowKinds.Value
                                 || entry.row.kind === BudgetCardRowKinds.Spent
                        anchors.fill: parent
                        Row {
                            id: valueLabel
                            spacing: Metrics.tightSpacing
                            PlainText {
                                id: valueText
                                text: entry.row.label
                                font.pixelSize: Metrics.bodySize
                                color: Colors.mutedText
                            }
                            Symbol {
                                id: info
                                visible: entry.row.syncNote !== ""
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12
                                height: 12
                                name: "info.circle"
                                pointSize: 10.5
                                color: syncHover.value ? Colors.text : Colors.mutedText
                                HoverHandler {
                                    onHoveredChanged: syncHover.value = hovered
                                }
                                SnappyPopover {
                                    anchors.fill: parent
                                    interactive: false
                                    leading: true
                                    isPresented: info.visible && syncHover.value
                                    onDismissed: syncHover.value = false
                                    content: Component {
                                        Item {
                                            implicitWidth: note.implicitWidth + 20
                                            implicitHeight: note.implicitHeight + 12
                                            PanelSurface {
                                                anchors.fill: parent
                                                radius: Metrics.hoverRadius
                                            }
                                            PlainText {
                                                id: note
                                                x: 10
                                                y: 6
                                                text: entry.row.syncNote
                                                font.pixelSize: Metrics.detailSize
                                                elide: Text.ElideNone
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        PlainText {
                            objectName: "budget" + entry.row.label
                            anchors.right: parent.right
                            anchors.top: parent.top
                            text: entry.row.value
                            font.pixelSize: Metrics.bodySize
                            font.weight: entry.row.syncNote !== "" ? Font.Medium : Font.Normal
                            color: entry.row.warning ? Colors.budgetWarning : Colors.text
                        }
                    }
                    Item {
                        visible: entry.row.kind === BudgetCardRowKinds.Title
                        anchors.fill: parent
                        PlainText {
                            id: titleLabel
                            text: entry.row.label
                            font.pixelSize: Metrics.detailSize
                            font.weight: Font.DemiBold
                        }
                        PlainText {
                            anchors.right: parent.right
                            anchors.baseline: titleLabel.baseline
                            text: entry.row.value
                            font.pixelSize: Metrics.detailSize
                            color: Colors.mutedText
                        }
                    }
                    FullSeparator {
                        visible: entry.row.kind === BudgetCardRowKinds.Separator
                        y: 1
                        bleed: 14
                    }
                    PlainText {
                        id: noteText
                        visible: entry.row.kind === BudgetCardRowKinds.Note
                        width: parent.width
                        text: entry.row.label
                        font.pixelSize: Metrics.detailSize
                        color: Colors.mutedText
                        wrapMode: Text.WordWrap
                        maximumLineCount: 4
                    }
                }
            }
        }
    }
}
