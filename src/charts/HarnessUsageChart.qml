import QtQuick
import Corvane.UI
import Corvane.Charts

// One agent's usage chart for the range and metric the usage section shows, in the chart
// frame; nothing (no space) while the companion has no chart for it.
Item {
    id: view
    property Companion companion: null
    property string client

    HarnessUsageChartModel {
        id: harness
        companion: view.companion
        client: view.client
    }
    // Read by hosts in place of `visible`, which also turns false with any hidden ancestor.
    readonly property bool available: harness.available
    visible: available
    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: available ? frame.implicitHeight : 0

    UsageHistoryChart {
        id: frame
        width: view.width
        companion: view.companion
        range: harness.range
        metric: harness.metric
        history: harness.history
        loaded: harness.loaded
        failed: harness.failed
        edgeInset: 11
        onRetried: harness.retry()
    }
}
