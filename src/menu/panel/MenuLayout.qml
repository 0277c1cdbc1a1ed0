import QtQuick
import Corvane.UI
import Corvane.Menu

// The panel's root: the body on its surface with the caret where placement put it, scrolling
// with the surface when taller than the screen allows. Its implicit height is the natural height
// of the whole panel, insets included, which the host fits the window to. Once the panel has
// opened, height changes spring (not with less motion) and caret moves glide.
Item {
    id: layout
    required property MenuSizing sizing
    required property MenuPanelModel panel
    // A render fixture's model and view state; its "body" values are pinned over the model's.
    property var fixture: ({})

    readonly property real insets: 36
    readonly property real caretHeight: 9
    readonly property bool springs: (sizing.animated && !Motion.reduceMotion) || Motion.springing
    readonly property bool upward: sizing.upward

    anchors.fill: parent
    implicitWidth: 368
    implicitHeight: body.implicitHeight + caretHeight + insets
    readonly property var dump: body.dump

    // Each open starts at the top, header in view, wherever the last one was left.
    Connections {
        target: layout.Window.window
        function onVisibleChanged() {
            scroller.cancelFlick()
            scroller.contentY = 0
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: layout.implicitHeight
        interactive: contentHeight > height + 0.5
        // Bounces only when there is something to scroll.
        boundsBehavior: interactive ? Flickable.DragAndOvershootBounds : Flickable.StopAtBounds

        MenuSurface {
            id: surface
            width: 368
            height: layout.implicitHeight
            upward: layout.upward
            surfaceHeight: layout.sizing.surfaceHeight
            caretX: layout.sizing.caretX
            Behavior on surfaceHeight {
                enabled: layout.springs
                NumberAnimation { duration: Motion.springDuration; easing: Motion.springEasing }
            }
            Behavior on caretX {
                enabled: layout.sizing.caretGlides
                NumberAnimation { duration: 180; easing: Motion.caretEasing }
            }
        }
        Item {
            x: 28
            y: layout.upward ? layout.insets : layout.caretHeight
            width: Metrics.menuPanelWidth
            height: Math.max(surface.surfaceHeight - layout.caretHeight, 0)
            clip: true
            MenuPanel {
                id: body
                panel: layout.panel
                pinned: layout.fixture.body || ({})
            }
        }
    }
    // Where the screen cuts the panel, its rows fade into the surface and a chevron points on.
    ScrollCue {
        x: 28
        width: Metrics.menuPanelWidth
        height: layout.height
        view: scroller
        // The shadow's margin round the surface, and the caret's strip, are no rows.
        bottomSlack: layout.upward ? layout.caretHeight : layout.insets
        topSlack: layout.upward ? layout.insets : layout.caretHeight
    }
}
