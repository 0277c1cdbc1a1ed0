import QtQuick
import Corvane.UI
import Corvane.Charts

// One spend source's chart, a line per model, always in cost; under it, while the user charts
// tokens, a note that this spend has none by day.
Column {
    id: view
    property Companion companion: null
    property string sourceID
    property string sourceName

    ProductSpendChartViewModel {
        id: product
        companion: view.companion
        sourceID: view.sourceID
        sourceName: view.sourceName
    }
    // Read by hosts in place of `visible`, which also turns false with any hidden ancestor.
    readonly property bool available: product.available
    visible: available
    spacing: 4
    onVisibleChanged: visible ? product.appeared() : product.disappeared()
    Component.onCompleted: if (visible) product.appeared()

    UsageHistoryChart {
        width: view.width
        z: 1
        companion: view.companion
        range: product.range
        metric: "cost"
        history: product.history
        loaded: product.loaded
        failed: product.failed
        edgeInset: 11
        legendLoading: product.legendLoading
        onRetried: product.retry()
    }
    PlainText {
        visible: product.showsNote
        text: "Cost by day; AI spend has no tokens by day."
        font.pixelSize: Metrics.footnoteSize
        color: Colors.mutedText
        opacity: 0.8
    }
}
