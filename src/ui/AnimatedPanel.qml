import QtQuick
import Corvane.UI

// The root of a child panel whose layout animates: the card draws its own surface, border and
// shadow inside 24-point margins (left, right, below) and springs to its content's height when
// a change made in the panel's motion moves it (otherwise, and on opening, it follows at once).
// A card the window cuts short (on a short screen) scrolls its content.
Item {
    id: panel
    property Item content: null
    readonly property real margin: Metrics.cardMargin

    implicitWidth: (content ? content.implicitWidth : 0) + 2 * margin
    implicitHeight: (content ? content.implicitHeight : 0) + margin

    CardShadow {
        anchors.fill: parent
        card: Qt.rect(card.x, card.y, card.width, card.height)
    }
    Item {
        id: card
        x: panel.margin
        width: panel.width - 2 * panel.margin
        // No taller than the window leaves it: a card cut to a short screen scrolls instead.
        height: Math.min(panel.content ? panel.content.implicitHeight : 0,
                         Math.max(0, panel.height - panel.margin))
        clip: true
        Behavior on height {
            enabled: Motion.springing
            NumberAnimation { duration: Motion.springDuration; easing: Motion.springEasing }
        }
        PanelSurface {
            anchors.fill: parent
            radius: Metrics.cardRadius
        }
        SurfaceDrawnByWindow {
            anchors.fill: parent
            CardScroller {
                id: slot
                objectName: "container"
                anchors.fill: parent
                contentHeight: panel.content ? panel.content.implicitHeight : 0
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: Metrics.cardRadius
            color: Colors.transparent
            border.color: Colors.wash(0.1)
            border.width: 1
        }
    }
    readonly property Item container: slot.contentItem
}
