import QtQuick
import Corvane.Menu

// The detail card of one spend source of the preview model ("key" in the fixture, by default
// the first source row), on its own surface.
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: ({
        key: card.key, width: card.rules.width, section: card.rules.section,
        window: card.rules.window, windowDetail: card.rules.windowDetail,
        keyHint: card.rules.keyHint, loading: card.rules.loading
    })
    implicitWidth: card.implicitWidth + 24
    implicitHeight: card.implicitHeight + 24

    MenuBody {
        id: body
        panel: view.panel
        pinned: view.fixture.body || ({})
    }
    SourceDetail {
        id: card
        x: 12
        y: 12
        width: implicitWidth
        height: implicitHeight
        body: body
        key: view.fixture.key || "spend:vistrel"
    }
}
