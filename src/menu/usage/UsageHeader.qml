import QtQuick
import Corvane.UI
import Corvane.Menu

// The figures at the top of the usage section: the window's spend on the left, the limit share,
// tokens or balance on the right, a line of smaller figures under both, the cost split folded
// out by a click on the spend, and the hover cards beside the panel, where they cover neither the
// spend's tip nor the split. Binds to the section.
Column {
    id: header
    required property UsageHistorySectionModel section
    // Hover sources of the holds.
    readonly property int figure: 0
    readonly property int detail: 1
    readonly property int card: 2

    spacing: 0

    Item {
        id: top
        width: header.width
        height: 42

        // The spend.
        Item {
            id: spent
            objectName: "spent"
            width: spentColumn.implicitWidth
            height: top.height
            Accessible.role: header.section.header.hasSplit ? Accessible.Button : Accessible.StaticText
            Accessible.name: header.section.header.spentCaption + " " + header.section.header.spentValue
            Accessible.description: header.section.header.hasSplit
                                    ? (header.section.split.value ? "Expanded" : "Collapsed") : ""
            Column {
                id: spentColumn
                spacing: Metrics.tightSpacing
                Row {
                    height: 14
                    spacing: Metrics.textSpacing
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.section.header.spentCaption
                        font.pixelSize: Metrics.detailSize
                        color: Colors.mutedText
                    }
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: header.section.header.chevron !== UsageHeaderKinds.None
                        width: 9
                        height: 9
                        name: "chevron.down"
                        pointSize: 8
                        color: Colors.mutedText
                        rotation: header.section.header.chevron === UsageHeaderKinds.Expanded
                                  ? 180 : 0
                    }
                }
                Figure {
                    objectName: "spentFigure"
                    text: header.section.header.spentValue
                    waiting: header.section.header.spentPlaceholder
                    barWidth: 88
                }
            }
            MouseArea {
                id: spentMouse
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: header.section.rateHover.set(
                    header.figure, containsMouse && header.section.header.rateOnLeft)
                onClicked: header.section.toggleSplit()
            }
            // Under the line below the figure, which it would otherwise cover; gone while the
            // split it announces is folded out there.
            HelpTip {
                text: header.section.header.tooltip
                hovered: spentMouse.containsMouse && !header.section.header.showsSplit
                below: top.height + secondary.height
            }
        }

        // The limit share, tokens or balance.
        Item {
            id: rightFigure
            anchors.right: parent.right
            width: rightColumn.implicitWidth
            height: top.height
            Column {
                id: rightColumn
                anchors.right: parent.right
                spacing: Metrics.tightSpacing
                PlainText {
                    anchors.right: parent.right
                    height: 14
                    verticalAlignment: Text.AlignVCenter
                    text: header.section.header.rightCaption
                    font.pixelSize: Metrics.detailSize
                    color: Colors.mutedText
                }
                Figure {
                    objectName: "rightFigure"
                    anchors.right: parent.right
                    text: header.section.header.rightValue
                    waiting: header.section.header.rightPlaceholder
                    barWidth: 58
                    trailing: true
                }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: {
                    header.section.budgetHover.set(header.figure,
                                                   containsMouse && header.section.header.figure)
                    header.section.rightRateHover.set(header.figure,
                                                      containsMouse && header.section.header.rateOnRight)
                }
            }
            SnappyPopover {
                anchors.fill: parent
                beside: true
                interactive: false
                isPresented: header.section.budgetHover.showing && header.section.header.figure
                             && !header.section.header.waiting
                contentRevision: header.section.budgetRevision
                onDismissed: header.section.budgetHover.close()
                content: Component {
                    BudgetCard {
                        section: header.section
                        onHovered: on => header.section.budgetHover.set(header.card, on)
                    }
                }
            }
        }
    }

    // The secondary line.
    Item {
        id: secondary
        width: header.width
        height: 18

        SecondaryText {
            id: leftLine
            kind: header.section.header.left
            text: header.section.header.leftText
            color: kind === UsageHeaderKinds.Saved ? Colors.corvaneAccent : Colors.mutedText
            onHovered: on => header.section.rateHover.set(header.detail,
                                                               on && header.section.header.rateOnLeft)
            SnappyPopover {
                anchors.fill: parent
                leading: true
                beside: true
                interactive: false
                isPresented: header.section.header.rateOnLeft && header.section.rateHover.showing
                contentRevision: header.section.rateRevision
                onDismissed: header.section.rateHover.close()
                content: Component {
                    TokenRateCard {
                        section: header.section
                        onHovered: on => header.section.rateHover.set(header.card, on)
                    }
                }
            }
        }
        SecondaryText {
            anchors.right: parent.right
            width: Math.min(implicitWidth, header.width - leftLine.width - 4)
            trailing: true
            kind: header.section.header.right
            text: header.section.header.rightText
            color: header.section.header.rightWarns ? Colors.budgetWarning : Colors.mutedText
            onHovered: on => {
                if (kind === UsageHeaderKinds.Budget)
                    header.section.budgetHover.set(header.detail, on)
                else if (kind === UsageHeaderKinds.Average)
                    header.section.rightRateHover.set(header.detail, on)
            }
            SnappyPopover {
                anchors.fill: parent
                beside: true
                interactive: false
                isPresented: header.section.header.rightRateCard && header.section.rightRateHover.showing
                contentRevision: header.section.rateRevision
                onDismissed: header.section.rightRateHover.close()
                content: Component {
                    TokenRateCard {
                        section: header.section
                        onHovered: on => header.section.rightRateHover.set(header.card, on)
                    }
                }
            }
        }
    }

    // The cost split, folded out.
    Item {
        width: header.width
        height: header.section.header.showsSplit ? splitList.implicitHeight + 10 : 0
        clip: true
        CostSplitList {
            id: splitList
            y: header.section.header.showsSplit ? 8 : 4
            width: parent.width
            parts: header.section.splitParts
            opacity: header.section.header.showsSplit ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 160 } }
            Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }
    }
}
