import QtQuick
import "qrc:/ui"
import Corvane.UI
import Corvane.Charts

// A one-line label that scrolls sideways while `running` when its text is wider than its box;
// the edges fade where text is hidden. Font and colour come from the caller (`label`).
Item {
    id: marquee
    property string text
    property bool running: false
    property real fade: 10
    property alias label: label
    readonly property MarqueeState state: state

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    clip: true

    MarqueeState {
        id: state
        textWidth: label.implicitWidth
        boxWidth: marquee.width
        running: marquee.running && marquee.visible
    }
    Item {
        id: strip
        anchors.fill: parent
        layer.enabled: state.fadesLeft || state.fadesRight
        PlainText {
            id: label
            x: -state.offset
            text: marquee.text
            elide: Text.ElideNone
        }
    }
    // The fades: the panel's surface colour over the hidden ends.
    Rectangle {
        width: marquee.fade
        height: parent.height
        visible: state.fadesLeft
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Colors.menuBackground }
            GradientStop { position: 1; color: Colors.alpha(Colors.menuBackground, 0) }
        }
    }
    Rectangle {
        x: parent.width - width
        width: marquee.fade
        height: parent.height
        visible: state.fadesRight
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Colors.alpha(Colors.menuBackground, 0) }
            GradientStop { position: 1; color: Colors.menuBackground }
        }
    }
}
