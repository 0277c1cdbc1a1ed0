import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// A one-day history's donut 312 points wide: "history", optionally "metric", "hover" and
// "pinned" (group ids) and "showOther" (the Other card open).
Item {
    id: view
    property var fixture: ({})
    property var history
    property MenuPanelModel panel: null
    readonly property var dump: ({ share: donut.rules.share, name: donut.rules.name,
                                   rows: donut.rules.rows.count, cardHeight: donut.rules.cardHeight,
                                   accessibility: donut.rules.accessibilityValue })
    implicitWidth: 312 + 34
    implicitHeight: Math.max(donut.implicitHeight, donut.otherOpen ? donut.implicitHeight + donut.rules.cardHeight : 0) + 28

    Flag { id: showOther; value: view.fixture.showOther === true }
    HistoryDonut {
        id: donut
        x: 17
        y: 16
        width: 312
        height: implicitHeight
        history: view.history
        metric: view.fixture.metric || "cost"
        showOther: showOther
    }
    Timer {
        interval: 1
        running: true
        onTriggered: {
            if (view.fixture.pinned !== undefined)
                donut.rules.pinned.value = view.fixture.pinned
            if (view.fixture.hover !== undefined)
                donut.rules.hover.value = view.fixture.hover
        }
    }
}
