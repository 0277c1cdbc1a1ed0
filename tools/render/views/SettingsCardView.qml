import QtQuick
import Corvane.Menu

// The settings side card on the preview model. "card" pins values over the model's
// (telemetryAllowed, preview, searchAvailable, searchEnabled, connected, loginEnabled, notice);
// "haptics" and "display" (a status display's raw value) set the model's own; "recording"
// starts recording a shortcut, which the fixture's "keys" then press.
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: card.dump
    implicitWidth: 245 + 24
    implicitHeight: frame.height + 24

    Rectangle {
        id: frame
        x: 12
        y: 12
        width: 245
        height: card.implicitHeight
        radius: 10
        color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        SettingsCard {
            id: card
            width: frame.width
            companion: view.panel ? view.panel.companion : null
            pinned: view.fixture.card || ({})
        }
    }
    // The shortcut row, once the card has laid its rows out.
    function shortcutRow(item) {
        if (item.rules && item.rules.record !== undefined && item.rules.keycaps !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = shortcutRow(item.children[i])
            if (found)
                return found
        }
        return null
    }
    Timer {
        interval: 50
        running: !!view.fixture.recording
        onTriggered: {
            const row = view.shortcutRow(card)
            if (row)
                row.rules.record()
        }
    }
    Component.onCompleted: {
        const c = view.panel ? view.panel.companion : null
        if (!c)
            return
        if (view.fixture.haptics !== undefined)
            c.settings.hapticsEnabled = view.fixture.haptics
        if (view.fixture.display)
            card.rules.activate("display:" + view.fixture.display)
    }
}
