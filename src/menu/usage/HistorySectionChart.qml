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
    readonly property string kind: section ? section.chartKind : ""

    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: loader.implicitHeight
    // What a wrapped legend adds to the line chart's usual height.
    readonly property real legendWrap: kind === "line" && loader.item
                                       ? (loader.item as HistoryLine).legendWrap : 0

    HistorySectionChartModel {
        id: reader
        section: view.section
    }
    Loader {
        id: loader
        width: view.width
        y: view.kind === "line" ? 0 : Math.max(0, (view.height - height) / 2)
        sourceComponent: view.kind === "line" ? line
                       : view.kind === "empty" ? emptyState
                       : view.kind === "donut" ? donut : null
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
