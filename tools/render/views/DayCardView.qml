import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The day card of a line chart's "hoverDay" (default the last day), on its card surface:
// "history", optionally "metric" and "hidden" (ids left out of the card's rows).
Item {
    id: view
    property var fixture: ({})
    property var history
    property MenuPanelModel panel: null
    readonly property var dump: ({ date: rules.dayCard.date, total: rules.dayCard.total,
                                   other: rules.dayCard.other, limit: rules.dayCard.limit,
                                   rows: rules.dayCard.rows })
    implicitWidth: card.implicitWidth + 24
    implicitHeight: card.implicitHeight + 24

    Flag { id: hidden; value: view.fixture.hidden || [] }
    HoverFlags {
        id: hover
        card.value: view.fixture.hoverDay !== undefined ? view.fixture.hoverDay
                                                        : (view.history ? 1e6 : 0)
    }
    HistoryLineModel {
        id: rules
        companion: view.panel ? view.panel.companion : null
        history: view.history
        metric: view.fixture.metric || "cost"
        hidden: view.fixture.hidden !== undefined ? hidden : null
        hover: hover
        width: 312
    }
    Rectangle {
        x: 12
        y: 12
        width: card.width
        height: card.height
        radius: 10
        color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
    HistoryDayCard {
        id: card
        x: 12
        y: 12
        width: implicitWidth
        height: implicitHeight
        rules: rules.dayCard
    }
}
