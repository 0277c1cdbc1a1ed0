import QtQuick

// The dark secondary action of a setup page, as wide as its title.
Item {
    id: button
    required property SetupStyle style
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
        color: button.style.glassButtonFill
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        textFormat: Text.PlainText
        font.family: button.style.family
        font.pixelSize: 14
        font.weight: Font.Medium
        color: button.style.glassInk
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.activated()
    }
}
