import QtQuick
import Corvane.Charts
import Corvane.Menu

// The sessions and desktop apps waiting for a restart whose agent has no row in the panel,
// each session named after its agent.
Item {
    id: others
    property Companion companion: null

    HarnessRowGroupModel {
        id: unlistedRules
        companion: others.companion
        harness: ""
    }

    width: parent ? parent.width : 278
    implicitHeight: unlistedRules.under === HarnessRowGroupKinds.Sessions ? unlisted.implicitHeight - 4 : 0
    HarnessRestartSessions {
        id: unlisted
        visible: unlistedRules.under === HarnessRowGroupKinds.Sessions
        width: others.width - 42
        companion: others.companion
        rules: unlistedRules
        named: true
    }
}
