import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// One spend row in a list of them: a source's row, or an agent's plain row (no inline restart)
// with its update row under it. The row is 6 points wider than the column on each side, with 8
// below; the list adds no spacing of its own.
Column {
    id: spendRow
    property MenuBody body
    // The spend row's id: an agent's id, or "spend:" and a source's.
    property string key
    property bool isHarness: false
    readonly property Companion companion: body && body.panel ? body.panel.companion as Companion : null

    Item {
        width: spendRow.width
        height: loader.item ? loader.implicitHeight + 8 : 0
        Loader {
            id: loader
            x: -6
            width: spendRow.width + 12
            sourceComponent: spendRow.isHarness ? agent : source
        }
    }
    Loader {
        width: spendRow.width
        active: spendRow.isHarness
        sourceComponent: HarnessUpdateRow {
            group: HarnessRowGroupModel {
                companion: spendRow.companion
                harness: spendRow.key
            }
        }
    }

    Component {
        id: agent
        CleanHarnessRow {
            companion: spendRow.companion
            harness: spendRow.key
        }
    }
    Component {
        id: source
        SourceRow {
            body: spendRow.body
            key: spendRow.key
        }
    }
}
