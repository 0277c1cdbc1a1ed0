import QtQuick

// One person or channel of the send pane's list; the whole row takes the click.
Item {
    id: root
    property var person: ({})
    signal chosen()
    height: 42
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: root.person.selected ? Qt.rgba(1, 1, 1, 0.085) : "transparent"
    }
    Row {
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 12
        PersonMark {
            anchors.verticalCenter: parent.verticalCenter
            mark: root.person.mark
            channel: root.person.channel
        }
        Text {
            id: name
            anchors.verticalCenter: parent.verticalCenter
            text: root.person.name
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 14
            color: Qt.rgba(0.95, 0.95, 0.95, 1)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, parent.width - name.width - 52)
            visible: root.person.email !== ""
            text: root.person.email
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.family: "Inter"
            font.pixelSize: 12
            color: Qt.rgba(0.74, 0.74, 0.74, 1)
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.chosen()
    }
}
