import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The hover card of one AI-spend source, beside the panel: spend for the range, how fresh it
// is, the product chart for the maker's own products, and the spend by part and by model.
Item {
    id: card
    property MenuBody body
    property string key
    readonly property bool hovered: hover.hovered
    readonly property SourceDetailModel rules: rules
    readonly property color muted: Colors.mutedText

    implicitWidth: rules.width
    implicitHeight: column.implicitHeight + 22

    SourceDetailModel {
        id: rules
        body: card.body
        key: card.key
    }
    HoverHandler {
        id: hover
    }
    PanelSurface {
        anchors.fill: parent
        radius: Metrics.cardRadius
    }
    Column {
        id: column
        x: 11
        y: 11
        width: card.width - 22
        spacing: Metrics.itemSpacing

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, 10)
            PlainText {
                id: title
                width: parent.width - amount.width - 8
                text: rules.name
                font.pixelSize: Metrics.detailSize
                font.weight: Font.DemiBold
            }
            PlainText {
                id: amount
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !rules.loading
                text: rules.amount
                font.pixelSize: Metrics.captionSize
                color: card.muted
            }
            LoadingBarItem {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: rules.loading
                width: 44
                height: 8
            }
        }
        Item {
            width: parent.width
            height: windowText.implicitHeight
            opacity: 0.8
            PlainText {
                id: windowText
                width: parent.width - detail.implicitWidth - 4
                text: rules.window
                font.pixelSize: Metrics.footnoteSize
                color: card.muted
            }
            PlainText {
                id: detail
                anchors.right: parent.right
                text: rules.windowDetail
                font.pixelSize: Metrics.footnoteSize
                color: card.muted
            }
        }
        // The maker's own products: their chart, 6 points below the window line.
        Item {
            width: parent.width
            z: 1
            visible: rules.showsChart && chart.available
            height: visible ? chart.implicitHeight + 6 : 0
            ProductSpendChartView {
                id: chart
                y: 6
                width: parent.width
                companion: card.body ? card.body.panel.companion as Companion : null
                sourceID: rules.sourceID
                sourceName: rules.name
            }
        }

        Column {
            width: parent.width
            visible: rules.section === SourceDetailModel.Loading
            spacing: Metrics.itemSpacing
            FullSeparator { bleed: 11 }
            HarnessDetailSkeleton { width: parent.width }
        }
        Repeater {
            model: rules.section === SourceDetailModel.Parts ? rules.parts : []
            delegate: Column {
                required property modelBreakdownPartValue modelData
                width: column.width
                spacing: Metrics.itemSpacing
                FullSeparator { bleed: 11 }
                Item {
                    width: parent.width
                    height: partName.implicitHeight
                    PlainText {
                        id: partName
                        width: parent.width - partAmount.implicitWidth - 4
                        text: modelData.name
                        font.pixelSize: Metrics.captionSize
                        font.weight: Font.Medium
                    }
                    PlainText {
                        id: partAmount
                        anchors.right: parent.right
                        text: modelData.amount
                        font.pixelSize: Metrics.captionSize
                        font.weight: Font.Medium
                    }
                }
                ModelBreakdownList {
                    width: parent.width
                    lines: modelData.lines
                }
            }
        }
        Column {
            width: parent.width
            visible: rules.section === SourceDetailModel.Models
            spacing: Metrics.itemSpacing
            FullSeparator { bleed: 11 }
            ModelBreakdownList {
                width: parent.width
                lines: rules.models
                title: rules.modelsTitle
            }
        }
        PlainText {
            width: parent.width
            visible: rules.estimated
            opacity: 0.8
            text: "Split by model from the last 30 days."
            font.pixelSize: Metrics.footnoteSize
            color: card.muted
        }
        Column {
            width: parent.width
            visible: rules.keyHint !== ""
            spacing: Metrics.itemSpacing
            FullSeparator { bleed: 11 }
            Column {
                width: parent.width
                spacing: Metrics.lineSpacing
                PlainText {
                    text: "Mostly from key"
                    font.pixelSize: Metrics.captionSize
                    color: card.muted
                }
                PlainText {
                    width: parent.width
                    lines: 0
                    text: rules.keyHint
                    font.pixelSize: Metrics.captionSize
                }
            }
        }
    }
}
