import QtQuick
import "qrc:/ui"
import Corvane.UI
import Corvane.Menu

// The figures at the top of the usage section: the window's spend on the left, the limit share,
// tokens or balance on the right, a line of smaller figures under both, the cost split folded
// out by a click on the spend, and the hover cards beside the panel, where they cover neither the
// spend's tip nor the split. Binds to the section.
Column {
    id: header
    required property UsageSectionModel section
    readonly property var h: section.header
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
            Accessible.role: header.h.hasSplit ? Accessible.Button : Accessible.StaticText
            Accessible.name: header.h.spentCaption + " " + header.h.spentValue
            Accessible.description: header.h.hasSplit
                                    ? (header.section.split.value ? "Expanded" : "Collapsed") : ""
            Column {
                id: spentColumn
                spacing: 4
                Row {
                    height: 14
                    spacing: 3
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.h.spentCaption
                        font.pixelSize: 11
                        color: Colors.mutedText
                    }
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: header.h.chevron !== ""
                        width: 9
                        height: 9
                        name: "chevron.down"
                        pointSize: 8
                        color: Colors.mutedText
                        rotation: header.h.chevron === "expanded" ? 180 : 0
                    }
                }
                Figure {
                    text: header.h.spentValue
                    waiting: header.h.spentPlaceholder
                    barWidth: 88
                }
            }
            MouseArea {
                id: spentMouse
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: header.section.rateHover.set(
                    header.figure, containsMouse && header.h.rateOnLeft)
                onClicked: header.section.toggleSplit()
            }
            // Under the line below the figure, which it would otherwise cover; gone while the
            // split it announces is folded out there.
            HelpTip {
                text: header.h.tooltip
                hovered: spentMouse.containsMouse && !header.h.showsSplit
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
                spacing: 4
                PlainText {
                    anchors.right: parent.right
                    height: 14
                    verticalAlignment: Text.AlignVCenter
                    text: header.h.rightCaption
                    font.pixelSize: 11
                    color: Colors.mutedText
                }
                Figure {
                    anchors.right: parent.right
                    text: header.h.rightValue
                    waiting: header.h.rightPlaceholder
                    barWidth: 58
                    trailing: true
                }
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: {
                    header.section.budgetHover.set(header.figure,
                                                   containsMouse && header.h.figure)
                    header.section.rightRateHover.set(header.figure,
                                                      containsMouse && header.h.rateOnRight)
                }
            }
            SnappyPopover {
                anchors.fill: parent
                beside: true
                interactive: false
                isPresented: header.section.budgetHover.showing && header.h.figure
                             && !header.h.waiting
                contentRevision: header.section.budgetRevision
                onDismissed: header.section.budgetHover.close()
                content: Component {
                    BudgetCard {
                        card: header.section.budgetCard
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
            kind: header.h.left
            text: header.h.leftText
            color: kind === "saved" ? Colors.corvaneAccent : Colors.mutedText
            onHovered: on => header.section.rateHover.set(header.detail,
                                                               on && header.h.rateOnLeft)
            SnappyPopover {
                anchors.fill: parent
                leading: true
                beside: true
                interactive: false
                isPresented: header.h.rateOnLeft && header.section.rateHover.showing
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
            kind: header.h.right
            text: header.h.rightText
            color: header.h.rightWarns ? Colors.budgetWarning : Colors.mutedText
            onHovered: on => {
                if (kind === "budget")
                    header.section.budgetHover.set(header.detail, on)
                else if (kind === "average")
                    header.section.rightRateHover.set(header.detail, on)
            }
            SnappyPopover {
                anchors.fill: parent
                beside: true
                interactive: false
                isPresented: header.h.rightRateCard && header.section.rightRateHover.showing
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
        height: header.h.showsSplit ? splitList.implicitHeight + 10 : 0
        clip: true
        CostSplitList {
            id: splitList
            y: header.h.showsSplit ? 8 : 4
            width: parent.width
            parts: header.section.splitParts
            opacity: header.h.showsSplit ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 160 } }
            Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
        }
    }
}
