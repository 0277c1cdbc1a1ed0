import QtQuick
import Corvane.UI

// The dark secondary action of a setup page, as wide as its title.
Item {
    id: button
    property string title
    signal activated()

    implicitHeight: 48
    implicitWidth: label.implicitWidth + 40
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Colors.glassButtonFill
        border.width: 1
        border.color: Colors.wash(0.1)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Colors.glassInk
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.activated()
    }
}
