import QtQuick
import Corvane.UI

// The light main action of a setup page: the page's Return action, with a drawn Return-key badge;
// a spinner takes the badge's place while work runs.
Item {
    id: button
    required property SetupStyle style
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
        color: button.live ? button.style.glassInk : button.style.muted
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }

    Row {
        anchors.centerIn: parent
        spacing: 8
        ActivityIndicator {
            width: 16
            height: 16
            visible: button.busy
            color: "black"
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: button.title
            textFormat: Text.PlainText
            font.family: button.style.family
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "black"
            elide: Text.ElideMiddle
            anchors.verticalCenter: parent.verticalCenter
        }
        Rectangle {
            visible: !button.busy && (button.enabled || button.alwaysHint)
            width: 20
            height: 16
            radius: 4
            color: "transparent"
            border.width: 1
            border.color: "black"
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                anchors.fill: parent
                name: "return"
                color: "black"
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
