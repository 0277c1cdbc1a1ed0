import QtQuick
import Corvane.UI

// The dark second action of a page, as wide as its title; drawn at 40 % while disabled. No key
// and no hover effect.
Item {
    id: button
    property string title
    // On a translucent surface instead of the plain dark window.
    property bool overGlass: false
    signal activated()

    implicitHeight: Metrics.buttonHeight
    implicitWidth: label.implicitWidth + 40
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (button.enabled) button.activated()

    PressStyle {
        anchors.fill: parent
        pressed: area.pressed
        Rectangle {
            anchors.fill: parent
            radius: Metrics.buttonRadius
            color: button.overGlass ? Colors.wash(0.12) : Colors.glassButtonFill
            border.width: Metrics.hairline
            border.color: Colors.wash(button.overGlass ? 0.22 : 0.1)
        }
        PlainText {
            id: label
            anchors.centerIn: parent
            width: Math.min(implicitWidth, button.width - 40)
            text: button.title
            font: Typeface.pelm(Metrics.pageTextSize, Font.Medium)
            color: Colors.glassInk
            elide: Text.ElideRight
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.activated()
    }
}
