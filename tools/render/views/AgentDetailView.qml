import QtQuick
import Corvane.Menu

// One agent's detail card on the preview model ("harness", default the Claude Code agent).
Rectangle {
    id: page
    property var fixture: ({})
    property QtObject companion: null
    property QtObject panel: null
    readonly property var dump: card.dump
    color: Qt.rgba(0.11, 0.11, 0.11, 1)
    radius: 10
    implicitWidth: card.width
    implicitHeight: card.implicitHeight
    HarnessDetail {
        id: card
        companion: page.companion
        harness: page.fixture.harness || "claude-code"
    }
}
