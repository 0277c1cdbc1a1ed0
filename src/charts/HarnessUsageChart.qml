import QtQuick
import Corvane.Menu
import Corvane.Charts

// One agent's usage chart for the range and metric the usage section shows, in the chart
// frame; nothing (no space) while the companion has no chart for it.
Item {
    id: view
    property Companion companion: null
    property string client

    HarnessUsageChartRules {
        id: rules
        companion: view.companion
        client: view.client
    }
    visible: rules.available
    implicitWidth: 312
    implicitHeight: visible ? frame.implicitHeight : 0

    UsageHistoryChart {
        id: frame
        width: view.width
        visible: rules.available
        companion: view.companion
        range: rules.range
        metric: rules.metric
        history: rules.history
        failed: rules.failed
        edgeInset: 11
        onRetried: rules.retry()
    }
}
