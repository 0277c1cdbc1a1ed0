import QtQuick
import Corvane.Menu

// The sessions and desktop apps waiting for a restart whose agent has no row in the panel,
// each session named after its agent.
Item {
    id: others
    property QtObject companion: null

    HarnessRowGroupModel {
        id: unlistedRules
        companion: others.companion
        harness: ""
    }

    width: parent ? parent.width : 278
    implicitHeight: unlistedRules.view.under === 2 ? unlisted.implicitHeight - 4 : 0
    HarnessRestartSessions {
        id: unlisted
        visible: unlistedRules.view.under === 2
        width: others.width - 42
        companion: others.companion
        rules: unlistedRules
        named: true
    }
}
