import QtQuick
import QtQuick.Controls
import Corvane.UI

// A control's help text as a tool tip: it shows under the control once the pointer has rested
// on it for the desktop's delay, and goes when the pointer leaves. Placed as a child of the
// control, which keeps its accessible description; this only draws the text.
Item {
    id: help
    property string text
    // The pointer rests on the control.
    property bool hovered: false
    // Where the tip's top edge sits, in the control's coordinates.
    property real below: parent ? parent.height : 0
    // An item the tip must not cover (a notice under the control): the tip then shows above.
    property Item keepClear: null
    readonly property bool shown: rest.shown

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    // The edges of what the control is drawn on, in this item's coordinates: the outermost
    // ancestor that clips (the panel's body, a card), else the window. Past them the window is
    // transparent, or shaped away without a compositor.
    function surface() {
        let outer = null
        for (let item = help.parent; item; item = item.parent)
            if (item.clip)
                outer = item
        const origin = help.mapFromItem(outer, 0, 0)
        return { left: origin.x, right: origin.x + (outer ? outer.width : (help.Window.width || 0)),
                 top: origin.y, bottom: origin.y + (outer ? outer.height : (help.Window.height || 0)) }
    }

    HoverDelay {
        id: rest
        hovered: help.hovered && help.text !== ""
    }
    // The tip exists only while it shows.
    Loader {
        active: rest.shown
        sourceComponent: ToolTip {
            parent: help
            visible: true
            text: help.text
            delay: 0
            timeout: -1
            readonly property var area: help.surface()
            // Centred under the control, kept 6 points inside the surface.
            x: Math.round(Math.max(area.left + 6,
                                   Math.min((help.width - width) / 2, area.right - 6 - width)))
            // Under the control; above it where it would run off the surface or cover what it
            // must keep clear, and above fits.
            y: {
                const down = help.below + 4
                const up = -height - 4
                if (up < area.top)
                    return down
                if (down + height > area.bottom)
                    return up
                const clear = help.keepClear
                if (!clear || !clear.visible)
                    return down
                const r = help.mapFromItem(clear, 0, 0, clear.width, clear.height)
                const covers = down < r.y + r.height && down + height > r.y
                               && x < r.x + r.width && x + width > r.x
                return covers ? up : down
            }
            width: Math.min(implicitWidth, 256)
            margins: 6
            padding: 0
            enter: null
            exit: null
            contentItem: PlainText {
                leftPadding: 8
                rightPadding: 8
                topPadding: 5
                bottomPadding: 5
                text: help.text
                font.pixelSize: Metrics.detailSize
                lines: 0
            }
            // A tip the pointer called up lies over its neighbours on purpose.
            background: Rectangle {
                objectName: "overlay"
                radius: Metrics.badgeRadius
                color: Colors.helpTagBackground
                border.color: Colors.wash(0.12)
            }
        }
    }
}
