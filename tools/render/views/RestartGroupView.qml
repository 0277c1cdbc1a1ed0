import QtQuick
import Corvane.Menu

// The restart prompts on the preview model: the note banner and restart-all row, the agents of
// "rows" with their restart groups, and the group of agents without a row.
Column {
    id: page
    property var fixture: ({})
    property QtObject companion: null
    property QtObject panel: null
    readonly property var rows: fixture.rows || ["claude-code", "codex"]
    readonly property var dump: ({ prompts: prompts.dump, 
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
    AgentlessRestarts {
        id: others
        width: 278
        companion: page.companion
    }
}
