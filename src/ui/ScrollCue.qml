import QtQuick
import Corvane.UI

// The sign that a view scrolls on: where its content runs past the view's bottom (or top) edge,
// the content fades into the surface behind it over `depth` points, and a small chevron points
// down at the bottom. Laid over the view by its host; it takes no input.
Item {
    id: cue
    objectName: "scrollCue"
    required property Flickable view
    property color surface: Colors.menuBackground
    property real depth: 28
    // The corners of the card whose bottom edge it takes.
    property real radius: 0
    // What may lie past the bottom or top edge without a sign: margins round the content.
    property real bottomSlack: 0
    property real topSlack: 0
    readonly property real beyond: view.contentHeight - view.contentY - view.height
    readonly property bool below: beyond > bottomSlack + 0.5
    readonly property bool above: view.contentY > topSlack + 0.5

    visible: below || above

    Rectangle {
        visible: cue.above
        width: cue.width
        height: Math.min(cue.depth, cue.height / 3)
        gradient: Gradient {
            GradientStop { position: 0; color: cue.surface }
            GradientStop { position: 1; color: Colors.alpha(cue.surface, 0) }
        }
    }
    Rectangle {
        visible: cue.below
        y: cue.height - height
        width: cue.width
        height: Math.min(cue.depth, cue.height / 3)
        radius: cue.radius
        gradient: Gradient {
            GradientStop { position: 0; color: Colors.alpha(cue.surface, 0) }
            GradientStop { position: 0.7; color: cue.surface }
        }
    }
    Symbol {
        visible: cue.below
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 3
        width: 10
        height: 10
        name: "chevron.down"
        pointSize: 9
        color: Colors.mutedText
    }
}
