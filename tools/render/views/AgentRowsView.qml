import QtQuick
import Corvane.Menu

// Agent rows on the preview model, one group per agent id of "rows" (default: the model's
// agents), at the panel's width.
Column {
    id: page
    property var fixture: ({})
    property QtObject companion: null
    property QtObject panel: null
    readonly property var rows: fixture.rows || ["claude-code", "codex", "opencode", "pi"]
    readonly property var dump: rows.map((id, i) => repeater.itemAt(i) ? repeater.itemAt(i).dump : null)
    width: 312
    padding: 17
    spacing: 0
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
}
