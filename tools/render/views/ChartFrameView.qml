import QtQuick
import Corvane.Charts
import Corvane.Menu

// The chart frame of an agent's card, 260 points wide: "history" (absent: the spinner, or with
// "failed": true the failed state), "range" ("today", "week" or "month") and "metric".
Item {
    id: view
    property var fixture: ({})
    property var history
    property var range
    property MenuPanelModel panel: null
    readonly property var dump: ({ state: frame.rules.state, height: frame.height })
    implicitWidth: 260 + 22
    implicitHeight: frame.implicitHeight + 24

    UsageHistoryChart {
        id: frame
        x: 11
        y: 12
        width: 260
        companion: view.panel ? view.panel.companion : null
        range: view.range
        metric: view.fixture.metric || "cost"
        loaded: view.history !== undefined
        failed: view.fixture.failed === true
        edgeInset: 11
    }
    // Without a history the frame keeps its empty one and shows the spinner.
    Binding {
        target: frame
        property: "history"
        value: view.history
        when: view.history !== undefined
    }
}
