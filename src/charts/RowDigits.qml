import QtQuick
import Corvane.UI
import Corvane.Charts

// A short figure whose changed characters roll: out upward and in from below, 0.16 s each,
// staggered 0.03 s from the left. Font and colour from `font` and `color`.
ListView {
    id: digits
    property string text
    property font font: Typeface.font(Metrics.bodySize)
    property color color: Colors.text

    RowDigitsModel {
        id: figure
        text: digits.text
    }

    model: figure.slotModel
    orientation: ListView.Horizontal
    interactive: false
    clip: true
    spacing: 0
    implicitWidth: contentWidth
    implicitHeight: metrics.height
    width: contentWidth
    Accessible.role: Accessible.StaticText
    Accessible.name: digits.text

    FontMetrics {
        id: metrics
        font: digits.font
    }
    delegate: PlainText {
        required property string character
        text: character
        font: digits.font
        color: digits.color
        elide: Text.ElideNone
    }
    add: Transition {
        id: rollIn
        SequentialAnimation {
            // Below and invisible while it waits its turn.
            PropertyAction { property: "y"; value: digits.height }
            PropertyAction { property: "opacity"; value: 0 }
            PauseAnimation { duration: rollIn.ViewTransition.index * 30 }
            ParallelAnimation {
                NumberAnimation { property: "y"; from: digits.height; to: 0; duration: 160; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutCubic }
            }
        }
    }
    remove: Transition {
        id: rollOut
        SequentialAnimation {
            PauseAnimation { duration: rollOut.ViewTransition.index * 30 }
            ParallelAnimation {
                NumberAnimation { property: "y"; to: -digits.height; duration: 160; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; to: 0; duration: 160; easing.type: Easing.OutCubic }
            }
        }
    }
    // A character still waiting or rolling in when it is displaced loses its add transition:
    // this one takes it to where it rests, so a figure always ends up whole.
    displaced: Transition {
        NumberAnimation { property: "x"; duration: 160; easing.type: Easing.OutCubic }
        NumberAnimation { property: "y"; to: 0; duration: 160; easing.type: Easing.OutCubic }
        NumberAnimation { property: "opacity"; to: 1; duration: 160; easing.type: Easing.OutCubic }
    }
}
