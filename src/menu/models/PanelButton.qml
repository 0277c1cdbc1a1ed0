import QtQuick
import Corvane.UI

// The cards' text button: accent-filled with black text (prime) or a faint white plate, as wide
// as its label (26 points tall) or the whole width (wide, 28 points tall). Dimmed when disabled.
Item {
    id: button
    property alias text: label.text
    property bool prime: false
    property bool wide: false
    // Shown as a tool tip while the pointer rests on the button.
    property string toolTip
    readonly property bool pressed: mouse.pressed
    signal clicked

    implicitWidth: label.implicitWidth + 24
    implicitHeight: wide ? 28 : 26
    width: wide && parent ? parent.width : implicitWidth
    opacity: !enabled ? 0.4 : pressed ? 0.8 : 1
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()

    Rectangle {
        anchors.fill: parent
        radius: Metrics.fieldRadius
        color: button.prime ? Colors.corvaneAccent
                            : Colors.wash(button.pressed ? 0.16 : 0.09)
    }
    PlainText {
        id: label
        anchors.centerIn: parent
        font.pixelSize: Metrics.labelSize
        font.weight: Font.DemiBold
        color: button.prime ? Colors.ink : Colors.text
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.clicked()
    }
    HelpTip {
        text: button.toolTip
        hovered: mouse.containsMouse
    }
}
