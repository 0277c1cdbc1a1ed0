import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The agent tiles in one row of big tiles or two rows of small ones, filled column by column,
// in a strip that reaches 120 points past the page column on each side and scrolls sideways
// once the tiles are wider than the window, with a sign at the edge more lies past. Tiles are
// made as they scroll into view.
Item {
    id: grid
    required property OnboardingCanvasModel canvas
    // What the tiles' hover cards must not cover.
    property Item keepClear: null
    HarnessGridModel { id: page; canvas: grid.canvas }
    readonly property real cellWidth: page.tileWidth + 14
    readonly property real cellHeight: page.tileHeight + 14
    readonly property real margin: (page.contentWidth - page.columns * cellWidth + 14) / 2

    width: 440
    height: page.stripHeight

    GridView {
        id: strip
        objectName: "harnessGrid"
        // The delegates' own `grid` is their model: the item to keep clear comes through here.
        readonly property Item keepClear: grid.keepClear
        x: -120
        width: 680
        height: page.rowCount * grid.cellHeight + topMargin
        topMargin: 10
        flow: GridView.FlowTopToBottom
        cellWidth: grid.cellWidth
        cellHeight: grid.cellHeight
        leftMargin: grid.margin
        rightMargin: grid.margin - 14
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth + leftMargin + rightMargin > width
        model: page.count
        delegate: HarnessTileCell {
            required property int index
            grid: page
            keepClear: strip.keepClear
            tile: { page.revision; return page.tile(index) }
            // A tile Tab reaches past the strip's side comes into sight.
            onActiveFocusChanged: if (activeFocus) strip.positionViewAtIndex(index, GridView.Contain)
        }
    }
    ScrollCue {
        view: strip
        sideways: true
        x: strip.x
        width: strip.width
        height: strip.height
        surface: Colors.windowBlack
    }
}
