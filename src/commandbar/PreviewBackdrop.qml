import QtQuick
import QtQuick.Shapes
import Corvane.UI

// The window behind the bar in the preview mode's pictures: forty lines of text over a colourful
// gradient, or over white (light) or a dark grey (dark).
Item {
    id: backdrop
    required property bool light
    required property bool dark

    Rectangle {
        anchors.fill: parent
        visible: backdrop.light || backdrop.dark
        color: backdrop.light ? Colors.text : Colors.backdropDark
    }
    Shape {
        anchors.fill: parent
        visible: !backdrop.light && !backdrop.dark
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: backdrop.width
                y2: backdrop.height
                GradientStop { position: 0; color: Colors.text }
                GradientStop { position: 0.33; color: Colors.backdropOrange }
                GradientStop { position: 0.66; color: Colors.backdropBlue }
                GradientStop { position: 1; color: Colors.text }
            }
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }
    Column {
        anchors.centerIn: parent
        spacing: 18
        Repeater {
            model: 40
            PlainText {
                required property int index
                text: "The window behind the bar, line " + index + ": text to show through the glass"
                font.pixelSize: 22
                font.weight: Font.DemiBold
                color: backdrop.dark ? Colors.barMark : Colors.ink
            }
        }
    }
}
