import QtQuick
import Corvane.UI
import QtQuick.Controls
import Corvane.Onboarding

// The catalog's tiles, six to a row: as many rows as fit on the screen (at most five), the rest
// scrolled, the bottom edge fading while more lies below. It takes the column's 440 points but
// draws across the window's 680, and 8 points above and below, for tiles that grow or slide in.
Item {
    id: grid
    required property ConnectorsPageModel page
    // What the tiles' tips must not cover.
    property Item keepClear: null
    readonly property int visibleRows: page.visibleRows
    readonly property real rowsHeight: 104 * visibleRows + 12 * Math.max(visibleRows - 1, 0)
    readonly property real remaining: Math.max(flick.contentHeight - flick.contentY - flick.height, 0)
    readonly property real fade: page.bottomFade(remaining)

    width: 440
    height: rowsHeight

    Flickable {
        id: flick
        objectName: "connectorGrid"
        x: -120
        y: -8
        width: 680
        height: grid.rowsHeight + 16
        contentWidth: width
        contentHeight: rows.height + 16
        clip: true
        interactive: grid.page.scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: grid.page.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: rows
            y: 8
            width: flick.width
            spacing: 12
            Repeater {
                model: grid.page.rowCount
                Item {
                    id: row
                    required property int index
                    readonly property int start: { grid.page.revision; return grid.page.rowStart(index) }
                    width: rows.width
                    height: 104
                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        Repeater {
                            model: { grid.page.revision; return grid.page.rowLength(row.index) }
                            ConnectorTileCell {
                                required property int index
                                tile: { grid.page.revision; return grid.page.tile(row.start + index) }
                                reduceMotion: grid.page.canvas ? grid.page.canvas.reduceMotion : false
                                keepClear: grid.keepClear
                                onToggled: key => grid.page.toggle(key)
                            }
                        }
                    }
                }
            }
        }
    }
    // On the black window, fading the content to clear is drawing black over it.
    Rectangle {
        visible: grid.fade > 0
        x: flick.x
        y: flick.y + flick.height * 0.86
        width: flick.width
        height: flick.height * 0.14
        gradient: Gradient {
            GradientStop { position: 0; color: Colors.shade(0) }
            GradientStop { position: 1; color: Colors.shade(grid.fade) }
        }
    }
}
