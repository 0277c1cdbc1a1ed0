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
            CardScroller {
                id: scroller
                anchors.fill: parent
                contentHeight: root.content && !root.animatesLayout ? root.content.implicitHeight
                                                                    : 0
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
