import QtQuick
import Corvane.UI

// The panel's button: the label with a soft white highlight behind it that shows under the
// pointer, darkens while pressed and marks the current choice. The highlight may reach past the
// label (hoverExpansion) while the clickable area stays the label's. A plain button draws no
// highlight. Tab reaches every button, Enter presses the focused one; a thin ring marks it. A
// tool tip shows its help text.
Item {
    id: button

    default property alias labelData: holder.data
    property real horizontalInset: 5
    property real hoverExpansion: 0
    property real hoverVerticalExpansion: 0
    property bool selected: false
    property bool plain: false
    property real radius: Metrics.hoverRadius
    // Shown as a tool tip while the pointer rests on the button.
    property string toolTip
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed
    signal clicked

    implicitWidth: holder.childrenRect.width + 2 * horizontalInset
    implicitHeight: holder.childrenRect.height
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.onPressAction: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    Rectangle {
        x: -button.hoverExpansion
        y: -button.hoverVerticalExpansion
        width: button.width + 2 * button.hoverExpansion
        height: button.height + 2 * button.hoverVerticalExpansion
        radius: button.radius
        color: Colors.text
        visible: !button.plain
        opacity: HoverKit.fillOpacity(button.pressed, button.hovered, button.selected)
        Behavior on opacity {
            enabled: !button.pressed
            NumberAnimation { duration: 70; easing.type: Easing.OutCubic }
        }
    }
    Rectangle {
        x: -button.hoverExpansion
        y: -button.hoverVerticalExpansion
        width: button.width + 2 * button.hoverExpansion
        height: button.height + 2 * button.hoverVerticalExpansion
        radius: button.radius
        color: Colors.transparent
        border.width: Metrics.hairline
        border.color: Colors.wash(0.45)
        visible: button.activeFocus
    }
    Item {
        id: holder
        x: button.horizontalInset
        width: button.width - 2 * button.horizontalInset
        height: button.height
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
        hovered: button.hovered
    }
}
