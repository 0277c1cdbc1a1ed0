import QtQuick
import Corvane.UI

// What a child panel window shows: its content pinned to the top on the card backdrop, or
// inside an animated card with margins. Content here never draws a surface of its own. Content
// taller than the window (a card on a short screen) scrolls under the wheel.
Item {
    id: root
    property bool animatesLayout: false
    property Item content: null
    readonly property Item container: animatesLayout ? animated.container : scroller.contentItem

    anchors.fill: parent
    // The content keeps its natural size, pinned to the top.
    onContentChanged: if (content) {
        content.width = Qt.binding(() => root.content ? root.content.implicitWidth : 0)
        content.height = Qt.binding(() => root.content ? root.content.implicitHeight : 0)
    }
    implicitWidth: animatesLayout ? animated.implicitWidth
                                  : (content ? content.implicitWidth : 0)
    implicitHeight: animatesLayout ? animated.implicitHeight
                                   : (content ? content.implicitHeight : 0)

    Item {
        anchors.fill: parent
        visible: !root.animatesLayout
        PanelBackdrop {
            anchors.fill: parent
        }
        SurfaceDrawnByWindow {
            anchors.fill: parent
            // Under the content, which passes the wheel on: a step of three lines a notch.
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
                contentHeight: root.content && !root.animatesLayout ? root.content.implicitHeight
                                                                    : 0
                // Moved only by the wheel above: a card's content keeps its own pointer.
                interactive: false
                clip: contentHeight > height + 0.5
            }
        }
    }
    AnimatedPanel {
        id: animated
        anchors.fill: parent
        visible: root.animatesLayout
        content: root.animatesLayout ? root.content : null
    }
}
