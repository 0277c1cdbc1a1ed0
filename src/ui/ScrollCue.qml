import QtQuick
import Corvane.UI

// The sign that a view scrolls on: where its content runs past the view's bottom (or top) edge,
// the content fades into the surface behind it over `depth` points, and a small chevron points
// down at the bottom. A view that scrolls sideways takes the fades at its right and left edges
// and the chevron at the right. Laid over the view by its host; it takes no input.
Item {
    id: cue
    objectName: "scrollCue"
    required property Flickable view
    property color surface: Colors.menuBackground
    property real depth: 28
    // The corners of the card whose bottom edge it takes.
    property real radius: 0
    property bool sideways: false
    // What may lie past the bottom or top edge without a sign: margins round the content.
    property real bottomSlack: 0
    property real topSlack: 0
    readonly property real beyond: view.contentHeight - view.contentY - view.height
    // More past the bottom edge (the right one, sideways), and past the top (the left).
    readonly property bool below: sideways ? !view.atXEnd : beyond > bottomSlack + 0.5
    readonly property bool above: sideways ? !view.atXBeginning : view.contentY > topSlack + 0.5
    readonly property real fadeDepth: Math.min(depth, (sideways ? width : height) / 3)

    visible: below || above

    Rectangle {
        visible: cue.above
        width: cue.sideways ? cue.fadeDepth : cue.width
        height: cue.sideways ? cue.height : cue.fadeDepth
        gradient: Gradient {
            orientation: cue.sideways ? Gradient.Horizontal : Gradient.Vertical
            GradientStop { position: 0; color: cue.surface }
            GradientStop { position: 1; color: Colors.alpha(cue.surface, 0) }
        }
    }
    Rectangle {
        visible: cue.below
        x: cue.sideways ? cue.width - width : 0
        y: cue.sideways ? 0 : cue.height - height
        width: cue.sideways ? cue.fadeDepth : cue.width
        height: cue.sideways ? cue.height : cue.fadeDepth
        radius: cue.radius
        gradient: Gradient {
            orientation: cue.sideways ? Gradient.Horizontal : Gradient.Vertical
            GradientStop { position: 0; color: Colors.alpha(cue.surface, 0) }
            GradientStop { position: 0.7; color: cue.surface }
        }
    }
    Symbol {
        visible: cue.below
        x: cue.sideways ? cue.width - width - 3 : (cue.width - width) / 2
        y: cue.sideways ? (cue.height - height) / 2 : cue.height - height - 3
        width: 10
        height: 10
        name: cue.sideways ? "chevron.right" : "chevron.down"
        pointSize: 9
        color: Colors.mutedText
    }
}
