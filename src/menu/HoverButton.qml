import QtQuick
import Corvane.Menu

// The panel's button: the label with a soft white highlight behind it that shows under the
// pointer, darkens while pressed and marks the current choice. The highlight may reach past the
// label (hoverExpansion) while the clickable area stays the label's.
Item {
    id: button

    default property alias label: holder.data
    property real horizontalInset: 5
    property real hoverExpansion: 0
    property real hoverVerticalExpansion: 0
    property bool selected: false
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed
    signal clicked

    implicitWidth: holder.childrenRect.width + 2 * horizontalInset
    implicitHeight: holder.childrenRect.height

    Rectangle {
        x: -button.hoverExpansion
        y: -button.hoverVerticalExpansion
        width: button.width + 2 * button.hoverExpansion
        height: button.height + 2 * button.hoverVerticalExpansion
        radius: 8
        color: "white"
        opacity: HoverKit.fillOpacity(button.pressed, button.hovered, button.selected)
        Behavior on opacity {
            enabled: !button.pressed
            NumberAnimation { duration: 70; easing.type: Easing.OutCubic }
        }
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
        onClicked: button.clicked()
    }
}
