import QtQuick
import Corvane.Menu

// The token-rate card of the preview model's window, with a day hovered ("hoverDay": index) and
// a model row focused ("focus": its id) as the fixture says.
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: ({
        headlineRate: card.model.headlineRate,
        headlineDate: card.model.headlineDate,
        rows: card.model.rows,
        mixShare: card.model.mixShare,
        skeleton: card.model.skeleton
    })
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    UsageHistorySectionModel {
        id: section
        panel: view.panel
    }
    TokenRateCard {
        id: card
        section: section
    }
    Component.onCompleted: {
        const width = card.width - 28
        if (view.fixture.hoverDay !== undefined)
            card.model.hoverAt(card.model.dayX(view.fixture.hoverDay, width), width)
        if (view.fixture.focus !== undefined)
            card.model.rowEntered(view.fixture.focus)
    }
}
