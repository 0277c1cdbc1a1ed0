import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// The indented group of an agent's desktop apps and sessions that wait for a restart (apps
// first), lined up under the agent's name; `named` labels each session with its agent.
Column {
    id: group
    property Companion companion: null
    property HarnessRowGroupModel rules: null
    property bool named: false

    x: 42
    width: (parent ? parent.width : Metrics.menuPanelWidth) - 42
    spacing: Metrics.lineSpacing
    topPadding: -4

    Repeater {
        model: group.rules ? group.rules.apps : null
        delegate: RestartAppRow {
            width: group.width
            companion: group.companion
        }
    }
    Repeater {
        model: group.rules ? group.rules.sessions : null
        delegate: RestartSessionRow {
            width: group.width
            companion: group.companion
            named: group.named
        }
    }
}
