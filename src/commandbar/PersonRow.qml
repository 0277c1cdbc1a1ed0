import QtQuick
import Corvane.CommandBar
import Corvane.UI

// One person or channel of the send pane's list; the whole row takes the click.
Item {
    id: root
    objectName: "personRow"
    property sendPanePerson person
    signal chosen()
    height: 42
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: root.person.selected ? Colors.wash(0.085) : Colors.transparent
    }
    Row {
        id: line
        // Beside the 28-point mark: the name first; a name of any length is cut with an
        // ellipsis and leaves the e-mail up to two fifths of the line.
        readonly property real texts: Math.max(0, width - 28 - 2 * spacing)
        readonly property real emailRoom: email.visible ? Math.min(email.implicitWidth, texts * 0.4)
                                                        : 0
        x: 10
        width: parent.width - 20
        height: parent.height
        spacing: 12
        PersonMark {
            anchors.verticalCenter: parent.verticalCenter
            mark: root.person.mark
            channel: root.person.channel
        }
        PlainText {
            id: name
            objectName: "personName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, line.texts - line.emailRoom)
            text: root.person.name
            font.pixelSize: Metrics.pageTextSize
            color: Colors.barTitle
        }
        PlainText {
            id: email
            objectName: "personEmail"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, line.texts - name.width)
            visible: root.person.email !== ""
            text: root.person.email
            elide: Text.ElideMiddle
            font.pixelSize: Metrics.labelSize
            color: Colors.barSecondary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.chosen()
    }
}
