import QtQuick
import QtQuick.Window
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The usage block at the top of the panel: the header figures of the chosen window, the range
// pills and the group-by button, and the window's chart (a spinner until the range is settled).
// The history chart and the group-by button are the charts views', given as components.
Column {
    id: root
    required property MenuPanelModel panel
    readonly property UsageHistorySectionModel section: model
    // The chart of a window whose kind is a line, empty or a donut, created with `section` set;
    // the group-by button, given the companion and whether the range is settled; the range
    // picker's card.
    property Component chart: null
    property Component groupBy: null
    property Component rangePicker: null
    readonly property var dump: ({
        header: model.header,
        chartKind: model.chartKind,
        rangeLabels: model.rangeLabels,
        rangeSelection: model.rangeSelection,
        budgetCard: model.budgetCard,
        splitParts: model.splitParts
    })

    spacing: 0

    UsageHistorySectionModel {
        id: model
        panel: root.panel
    }
    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (!root.Window.window.visible)
                model.disappeared()
        }
    }

    UsageHeader {
        width: root.width
        section: model
    }
    Item { width: 1; height: 16 }
    Item {
        id: controls
        width: root.width
        height: wraps ? pills.implicitHeight + 6 + groupBy.implicitHeight
                      : Math.max(pills.implicitHeight, groupBy.implicitHeight)
        // A picked range's longer label narrows the pills' padding; where the grouping's name
        // still has no room beside them, its button takes a row of its own.
        readonly property string grouping: groupBy.item ? (groupBy.item as GroupByButton).rules.label
                                                        : ""
        readonly property bool wraps: model.groupByWraps(width, model.rangeLabels,
                                                         model.rangeIcons, grouping)
        readonly property real pillPadding: model.pillPadding(width, model.rangeLabels,
                                                              model.rangeIcons, grouping)
        PillControl {
            id: pills
            y: controls.wraps ? 0 : (controls.height - height) / 2
            items: model.rangeItems
            labels: model.rangeLabels
            icons: model.rangeIcons
            reselectItems: model.rangeReselects
            selection: model.rangeSelection
            horizontalPadding: controls.pillPadding
            minWidth: 0
            pillHeight: 20
            onSelected: item => model.chooseRange(item)
            SnappyPopover {
                anchors.fill: parent
                isPresented: root.panel.extensionMode === "range" && root.rangePicker !== null
                popsIn: true
                onDismissed: root.panel.sideCardDismissed("range")
                content: root.rangePicker
            }
        }
        Loader {
            id: groupBy
            anchors.right: parent.right
            y: controls.wraps ? pills.implicitHeight + 6 : (controls.height - height) / 2
            sourceComponent: root.groupBy
            onLoaded: {
                item.companion = Qt.binding(() => root.panel ? root.panel.companion : null)
                item.settled = Qt.binding(() => model.settled)
                // At least 8 points clear of the range pills beside it.
                item.maximumWidth = Qt.binding(() => controls.wraps ? controls.width
                                                                    : controls.width - pills.width - 8)
            }
        }
    }
    Item { width: 1; height: 12 }
    Item {
        id: chartArea
        width: root.width
        // A legend that wraps onto further rows makes a line chart taller by them; a chart
        // never draws past the area.
        readonly property real legendWrap: model.chartKind === UsageHistoryChartModel.Line
                                           && chartLoader.item
            ? Math.max(0, (chartLoader.item as HistorySectionChart).legendWrap) : 0
        height: Math.max(model.chartHeight + legendWrap,
                         chartLoader.active && chartLoader.item ? chartLoader.implicitHeight : 0)

        ChartSpinnerItem {
            visible: model.chartKind === UsageHistoryChartModel.Spinner
            anchors.fill: parent
            onVisibleChanged: if (visible) model.spinnerShown()
            Component.onCompleted: if (visible) model.spinnerShown()
        }
        Column {
            visible: model.chartKind === UsageHistoryChartModel.Failed
            anchors.centerIn: parent
            spacing: Metrics.groupSpacing
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Usage for this window is unavailable."
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
            HoverButton {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 18
                onClicked: model.retryChart()
                PlainText {
                    text: "Retry"
                    font.pixelSize: Metrics.detailSize
                    font.weight: Font.Medium
                }
            }
        }
        Loader {
            id: chartLoader
            anchors.fill: parent
            active: root.chart !== null && (model.chartKind === UsageHistoryChartModel.Line
                                             || model.chartKind === UsageHistoryChartModel.Empty
                                             || model.chartKind === UsageHistoryChartModel.Donut)
            sourceComponent: root.chart
            onLoaded: item.section = model
        }
    }
}
