import QtQuick
import Corvane.Menu

// An agent's whole model card on the preview model: "harness" (default "codex"), "tab"
// ("workloads" or "models") and "expanded" (a workload id to open).
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: ({ tab: card.tab, workloads: card.workloads.rows.count,
                                   state: card.workloads.state })
    implicitWidth: 290 + 24
    implicitHeight: frame.height + 24

    ModelCard {
        id: card
        companion: view.panel ? view.panel.companion : null
        client: view.fixture.harness || "codex"
    }
    Rectangle {
        id: frame
        x: 12
        y: 12
        width: 290
        height: content.implicitHeight + 16
        radius: 10
        color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        ModelCardView {
            id: content
            x: 8
            y: 8
            width: frame.width - 16
            card: card
        }
    }
    Component.onCompleted: {
        if (view.fixture.tab) card.chooseTab(view.fixture.tab)
        if (view.fixture.expanded) card.workloads.toggle(view.fixture.expanded)
    }
}
