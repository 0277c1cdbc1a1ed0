import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The usage section's chart: the line chart, the empty state or the donut, whichever the
// section shows, on what HistorySectionChartModel reads (its id is `reader`: inside a chart,
// `rules` names the chart's own). The line chart hides the lines the companion keeps hidden
// and draws in when the section asks it to.
Item {
    id: view
    property UsageHistorySectionModel section: null
    readonly property HistorySectionChartModel rules: reader
    readonly property int kind: section ? section.chartKind : UsageHistoryChartModel.Spinner

    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: loader.implicitHeight
    // What a wrapped legend adds to the line chart's usual height.
    readonly property real legendWrap: kind === UsageHistoryChartModel.Line && loader.item
                                       ? (loader.item as HistoryLine).legendWrap : 0

    HistorySectionChartModel {
        id: reader
        section: view.section
    }
    Loader {
        id: loader
        width: view.width
        y: view.kind === UsageHistoryChartModel.Line ? 0 : Math.max(0, (view.height - height) / 2)
        sourceComponent: view.kind === UsageHistoryChartModel.Line ? line
                       : view.kind === UsageHistoryChartModel.Empty ? emptyState
                       : view.kind === UsageHistoryChartModel.Donut ? donut : null
    }
    Component {
        id: line
        HistoryLine {
            companion: reader.companion as Companion
            history: reader.history
            metric: reader.metric
            reveal: view.section.reveal
        }
    }
    Component {
        id: emptyState
        HistoryEmpty {
            range: reader.range
        }
    }
    Component {
        id: donut
        HistoryDonut {
            history: reader.history
            metric: reader.metric
            showOther: view.section.other
        }
    }
}
