import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The hover card of one agent beside the panel: its spend, tokens and savings for the chosen
// range, its models and savings by strategy, and for agents whose provider spend is also read
// directly, the split into "Through Corvane" and "Direct". All rules are the card model's.
// The card's width is its model's: a popover sizes the card to its implicit size, so the width
// never follows the rows (a separator reaching past the padding would widen it each pass).
Item {
    id: card
    property Companion companion: null
    property string harness
    readonly property var dump: details.view
    readonly property color muted: Colors.mutedText
    readonly property color accent: Colors.corvaneAccent
    readonly property real inner: implicitWidth - 22

    HarnessDetailModel {
        id: details
        companion: card.companion
        harness: card.harness
    }

    implicitWidth: details.view.width || 260
    implicitHeight: stack.implicitHeight

    // A title on the left and a figure (or its loading bar) on the right.
    component Line: Item {
        id: line
        property string title
        property string value
        property bool loading: false
        property bool strong: false
        property int size: 10
        property color valueColor: Colors.text
        property color titleColor: strong ? Colors.text : card.muted
        width: card.inner
        implicitHeight: Math.max(titleText.implicitHeight, valueText.implicitHeight)
        PlainText {
            id: titleText
            width: Math.min(implicitWidth, line.width - valueText.implicitWidth - 4)
            text: line.title
            font.pixelSize: line.size
            font.weight: line.strong ? Font.DemiBold : Font.Normal
            color: line.titleColor
        }
        PlainText {
            id: valueText
            anchors.right: parent.right
            visible: !line.loading
            text: line.value
            font.pixelSize: line.size
            font.weight: line.strong ? Font.DemiBold : Font.Normal
            color: line.valueColor
        }
        LoadingBarItem {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: line.loading
            width: 40
            height: 8
        }
    }

    Column {
        id: stack
        width: card.implicitWidth
        padding: 11
        spacing: Metrics.itemSpacing

        Item {
            width: card.inner
            height: nameText.implicitHeight
            PlainText {
                id: nameText
                width: Math.min(implicitWidth, parent.width - 48)
                text: details.view.name
                font.pixelSize: Metrics.detailSize
                font.weight: Font.DemiBold
            }
            LoadingBarItem {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: details.view.header === 0
                width: 44
                height: 8
            }
            PlainText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: details.view.header !== 0
                text: details.view.header === 1 ? details.view.headerTotal : "—"
                font.pixelSize: Metrics.captionSize
                color: card.muted
            }
        }

        FullSeparator { visible: details.view.through; bleed: 11 }
        Line {
            visible: details.view.through
            title: "Through Corvane"
            value: details.view.hasThroughValue ? details.view.throughValue : "—"
            loading: details.view.throughLoading && !details.view.hasThroughValue
            strong: true
        }

        // The usage: shown, loading or failed.
        Column {
            visible: details.view.block === 0
            width: card.inner
            spacing: Metrics.lineSpacing
            Line {
                title: details.view.tokens
                value: details.view.figure
                valueColor: details.view.figureIsSavings ? card.accent : card.muted
            }
            Line {
                opacity: 0.8
                size: 9
                title: details.view.window
                value: details.view.caption
                valueColor: card.muted
            }
        }
        // 6 points above the chart, which takes no space while the agent has none.
        Item {
            visible: details.view.block === 0 && chart.available
            width: card.inner
            height: chart.implicitHeight + 6
            z: 1
            HarnessUsageChart {
                id: chart
                y: 6
                width: parent.width
                companion: card.companion
                client: card.harness
            }
        }
        Column {
            visible: details.view.block === 0 && details.view.models.length > 0
            width: card.inner
            spacing: Metrics.itemSpacing
            FullSeparator { bleed: 11 }
            ModelBreakdownList {
                width: parent.width
                lines: details.view.models
                title: details.view.modelsTitle
            }
        }
        Column {
            visible: details.view.block === 0 && details.view.strategiesShown
            width: card.inner
            spacing: Metrics.itemSpacing
            FullSeparator { bleed: 11 }
            PlainText {
                text: "Savings by strategy"
                font.pixelSize: Metrics.footnoteSize
                color: card.muted
            }
            Repeater {
                model: details.view.strategies
                delegate: Column {
                    required property harnessDetailStrategyValue modelData
                    width: card.inner
                    spacing: Metrics.lineSpacing
                    Line { title: modelData.label; value: modelData.amount }
                    PlainText {
                        visible: modelData.time !== ""
                        text: modelData.time
                        font.pixelSize: Metrics.footnoteSize
                        color: card.muted
                    }
                }
            }
            Line {
                id: unattributed
                objectName: "unattributed"
                visible: details.view.hasUnattributed
                title: "Other / unattributed"
                value: details.view.unattributed
                Accessible.description: "These savings have no recorded strategy-component breakdown."
                HoverHandler {
                    id: unattributedHover
                }
                HelpTip {
                    text: "These savings have no recorded strategy-component breakdown."
                    hovered: unattributedHover.hovered
                }
            }
            PlainText {
                visible: details.view.hasNoStrategies
                width: card.inner
                wrapMode: Text.Wrap
                maximumLineCount: 3
                text: details.view.noStrategies
                font.pixelSize: Metrics.captionSize
                color: card.muted
            }
        }
        HarnessDetailSkeleton {
            visible: details.view.block === 1
            width: card.inner
        }
        PlainText {
            visible: details.view.block === 2
            width: card.inner
            wrapMode: Text.Wrap
            maximumLineCount: 4
            text: details.view.error
            font.pixelSize: Metrics.detailSize
            color: card.muted
        }

        // The provider's own spend beside it.
        FullSeparator { visible: details.view.direct !== 0; bleed: 11 }
        Line {
            visible: details.view.direct !== 0
            title: "Direct"
            value: details.view.directAmount
            loading: details.view.direct === 1
            strong: true
        }
        Column {
            visible: details.view.direct === 1
            width: card.inner
            spacing: Metrics.itemSpacing
            LoadingBarItem { width: 120; height: 6 }
            Item {
                width: card.inner
                height: 7
                LoadingBarItem { width: 52; height: 7 }
                LoadingBarItem { anchors.right: parent.right; width: 34; height: 7 }
            }
            LoadingBarItem { width: card.inner; height: 4 }
        }
        Column {
            visible: details.view.direct === 2
            width: card.inner
            spacing: Metrics.itemSpacing
            Line {
                opacity: 0.8
                size: 9
                title: details.view.directWindow
                value: details.view.directFreshness
                valueColor: card.muted
            }
            Repeater {
                model: details.view.directParts
                delegate: Column {
                    required property modelBreakdownPartValue modelData
                    width: card.inner
                    spacing: Metrics.itemSpacing
                    Item { width: 1; height: 2 }
                    Line {
                        title: modelData.name
                        titleColor: Colors.text
                        value: modelData.amount
                    }
                    ModelBreakdownList {
                        width: parent.width
                        lines: modelData.lines
                    }
                }
            }
            ModelBreakdownList {
                width: parent.width
                lines: details.view.directModels
            }
            PlainText {
                visible: details.view.directEstimated
                text: "Split by model from the last 30 days."
                font.pixelSize: Metrics.footnoteSize
                color: card.muted
            }
        }
    }
}
