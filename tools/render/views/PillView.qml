import QtQuick
import Corvane.UI

// A pill control: "items", "labels", "selection", optional "disabled" and "press" (an index
// pressed after the first frame, to show the thumb's glide with --advance).
Item {
    id: view
    property var fixture: ({})
    readonly property var thumb: pills.rules.thumbFrame
    readonly property var dump: ({ shownIndex: pills.rules.shownIndex, selection: pills.selection,
                                   thumbFrame: !(thumb.width === 0 && thumb.height === 0) ? { x: thumb.x, y: thumb.y, width: thumb.width,
                                                         height: thumb.height } : null })
    implicitWidth: pills.implicitWidth + 24
    implicitHeight: pills.implicitHeight + 24
    PillControl {
        id: pills
        x: 12
        y: 12
        items: view.fixture.items || ["today", "week", "month", "custom"]
        labels: view.fixture.labels || ["Today", "Week", "Month", "Custom"]
        selection: view.fixture.selection !== undefined ? view.fixture.selection : "week"
        disabledItems: view.fixture.disabled || []
        onSelected: item => pills.selection = item
    }
    Timer {
        interval: 1
        running: view.fixture.press !== undefined
        onTriggered: pills.rules.choose(view.fixture.press)
    }
}
