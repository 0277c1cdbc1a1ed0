import QtQuick
import Corvane.UI

// The light main action of a setup page: the page's Return action, with a drawn Return-key badge;
// a spinner takes the badge's place while work runs.
Item {
    id: button
    property string title
    property bool busy: false
    property bool alwaysHint: false
    signal activated()

    implicitHeight: 48
    Accessible.role: Accessible.Button
    Accessible.name: title
    readonly property bool live: enabled && !busy

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: button.live ? Colors.glassInk : Colors.mutedText
        border.width: 1
        border.color: Colors.wash(0.1)
    }

    Row {
        anchors.centerIn: parent
        spacing: 8
        ActivityIndicator {
            width: 16
            height: 16
            visible: button.busy
            color: Colors.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: button.title
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Colors.ink
            elide: Text.ElideMiddle
            anchors.verticalCenter: parent.verticalCenter
        }
        Rectangle {
            visible: !button.busy && (button.enabled || button.alwaysHint)
            width: 20
            height: 16
            radius: 4
            color: Colors.transparent
            border.width: 1
            border.color: Colors.ink
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                anchors.fill: parent
                name: "return"
                color: Colors.ink
                pointSize: 11
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: button.live
        onClicked: button.activated()
    }
}
