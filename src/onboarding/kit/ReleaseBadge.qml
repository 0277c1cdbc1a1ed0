import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The small upper-case badge of a release channel, on a dark outline.
Item {
    id: badge
    property string label
    property bool dimmed: false
    implicitWidth: text.implicitWidth + 14
    implicitHeight: text.implicitHeight + 7

    Rectangle {
        anchors.fill: parent
        anchors.margins: -1
        radius: 7.5
        color: Colors.windowBlack
    }
    Rectangle {
        anchors.fill: parent
        radius: 6.5
        gradient: Gradient {
            GradientStop { position: 0; color: badge.dimmed ? Colors.badgeDimmed : Colors.badgeTop }
            GradientStop { position: 1; color: badge.dimmed ? Colors.badgeDimmed : Colors.badgeBottom }
        }
        border.width: 0.75
        border.color: Colors.wash(0.14)
    }
    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label.toUpperCase()
        textFormat: Text.PlainText
        font: Typeface.pelmTracked(9, Font.DemiBold, 0.6)
        color: badge.dimmed ? Colors.badgeDimmedText : Colors.glassInk
    }
}
