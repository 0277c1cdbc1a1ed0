import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// A history line chart 312 points wide on the preview model (its budget and hidden lines):
// "history", and optionally "metric", "hoverDay" (marks of that day), "focus" (a line id),
// "hidden" (ids: the chart keeps its own hidden lines), "reveal" (draws the lines in).
Item {
    id: view
    property var fixture: ({})
    property var history
    property MenuPanelModel panel: null
    readonly property var dump: ({ grid: chart.rules.grid.count, labelsShown: chart.rules.labelsShown,
                                   series: chart.rules.legendGroups ? chart.rules.grid.count : 0,
                                   accessibility: chart.rules.accessibilityValue,
                                   hoveredDay: chart.hover.day.value, cardDay: chart.hover.card.value,
                                   appeared: chart.rules.appeared })
    implicitWidth: (fixture.width || 312) + 34
    implicitHeight: chart.implicitHeight + 24

    Flag { id: hidden; value: view.fixture.hidden || [] }
    Flag { id: reveal; value: view.fixture.reveal === true }
    HistoryLine {
        id: chart
        x: 17
        y: 12
        width: view.fixture.width || 312
        companion: view.panel ? view.panel.companion : null
        history: view.history
        metric: view.fixture.metric || "cost"
        reveal: reveal
        hidden: view.fixture.hidden !== undefined ? hidden : null
        legendInset: 17
    }
    Timer {
        interval: 1
        running: true
        onTriggered: {
            if (view.fixture.focus !== undefined)
                chart.rules.focus.value = view.fixture.focus
            if (view.fixture.hoverDay !== undefined) {
                chart.hover.day.value = view.fixture.hoverDay
                chart.hover.card.value = view.fixture.hoverDay
            }
        }
    }
}
