import QtQuick
import Corvane.UI

// A card's or a window's content where it is shorter than the content (cut to a short screen):
// the content stays pinned to the top and scrolls under the wheel, three lines a notch, with
// the cue at the cut edge. The content keeps its own pointer: nothing drags.
Item {
    id: host
    property real contentHeight: 0
    // What the cue fades into, and the corners of the card it lies on.
    property color surface: Colors.menuBackground
    property real radius: Metrics.cardRadius
    readonly property Item contentItem: scroller.contentItem

    // Shows the content from its top again, as for a new page.
    function toTop() {
        scroller.contentY = 0
    }

    // Under the content, which passes the wheel on.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        onWheel: (wheel) => {
            const room = scroller.contentHeight - scroller.height
            if (room <= 0) {
                wheel.accepted = false
                return
            }
            const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y
                                                  : wheel.angleDelta.y / 120 * 48
            scroller.contentY = Math.max(0, Math.min(room, scroller.contentY - step))
        }
    }
    Flickable {
        id: scroller
        objectName: "cardScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: host.contentHeight
        interactive: false
        clip: contentHeight > height + 0.5
        // A card grown back to its content's height shows it from the top again.
        onHeightChanged: contentY = Math.max(0, Math.min(contentY, contentHeight - height))
    }
    ScrollCue {
        anchors.fill: parent
        view: scroller
        surface: host.surface
        radius: host.radius
    }
}
