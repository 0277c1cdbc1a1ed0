import QtQuick
import "qrc:/menu"
import Corvane.Menu

// The restart prompts on the preview model: the note banner and restart-all row, the agents of
// "rows" with their restart groups, and the group of agents without a row.
Column {
    id: page
    property var fixture: ({})
    property QtObject companion: null
    property QtObject panel: null
    readonly property var rows: fixture.rows || ["claude-code", "codex"]
    readonly property var dump: ({ prompts: prompts.view, others: others.view,
                                   rows: rows.map((id, i) => repeater.itemAt(i) ? repeater.itemAt(i).dump : null) })
    width: 312
    padding: 17
    spacing: 0
    RestartPrompts {
        id: prompts
        width: 278
        companion: page.companion
    }
    Repeater {
        id: repeater
        model: page.rows
        HarnessRowGroup {
            required property string modelData
            width: 278
            companion: page.companion
            harness: modelData
        }
    }
    HarnessRowGroupModel {
        id: others
        companion: page.companion
        harness: ""
    }
    Item {
        width: 278
        height: others.view.under === 2 ? unlisted.implicitHeight - 4 + 10 : 0
        HarnessRestartSessions {
            id: unlisted
            visible: others.view.under === 2
            width: 278 - 42
            companion: page.companion
            rules: others
            named: true
        }
    }
}
