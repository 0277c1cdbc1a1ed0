import QtQuick
import Corvane.UI

// One person or channel of the send pane's list; the whole row takes the click.
Item {
    id: root
    property var person: ({})
    signal chosen()
    height: 42
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: root.person.selected ? Colors.wash(0.085) : Colors.transparent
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
            color: Colors.barTitle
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
            color: Colors.barSecondary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.chosen()
    }
}
