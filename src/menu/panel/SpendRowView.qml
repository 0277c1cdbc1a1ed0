import QtQuick
import Corvane.Menu

// One spend row in a list of them: an agent's row (with its update row) or a source's, 6 points
// wider than the column on each side with 8 below.
Item {
    id: view
    property MenuBody body
    // The spend row's id, and the agent row's view (built apart) for agents.
    property string key
    property bool isHarness: false
    property Component harnessRow: null

    implicitHeight: loader.item ? loader.item.implicitHeight + 8 : 0

    Loader {
        id: loader
        x: -6
        width: view.width + 12
        sourceComponent: view.isHarness ? view.harnessRow : source
        onLoaded: {
            if (view.isHarness) {
                item.body = Qt.binding(() => view.body)
                item.element = Qt.binding(() => ({ key: view.key, data: {} }))
            }
        }
    }
    Component {
        id: source
        SourceRow {
            body: view.body
            key: view.key
        }
    }
}
