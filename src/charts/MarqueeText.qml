import QtQuick
import Corvane.UI
import Corvane.Charts

// A one-line label that scrolls sideways while `running` when its text is wider than its box;
// the edges fade where text is hidden, the text itself turning transparent there. Font and
// colour come from the caller (`label`).
Item {
    id: marquee
    property string text
    property bool running: false
    property real fade: 10
    property alias label: label
    readonly property MarqueeState state: state

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    MarqueeState {
        id: state
        textWidth: label.implicitWidth
        boxWidth: marquee.width
        running: marquee.running && marquee.visible
    }
    // The caller's font and colour, and the text's natural width.
    PlainText {
        id: label
        visible: false
        text: marquee.text
        elide: Text.ElideNone
    }
    FadedText {
        anchors.fill: parent
        text: marquee.text
        font: label.font
        color: label.color
        offset: state.offset
        leadingFade: state.fadesLeft ? marquee.fade : 0
        trailingFade: state.fadesRight ? marquee.fade : 0
    }
}
