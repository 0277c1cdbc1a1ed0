import QtQuick
import Corvane.UI
import Corvane.Menu

// A switch row of the settings card: title, optional subtitle, and the switch drawing at the
// end. The whole row is one plain button that asks for the opposite value. A locked row is
// dimmed, takes no click and says why in its tool tip.
Item {
    id: row
    property string title
    property string subtitle
    property bool on: false
    property bool locked: false
    property string help
    signal toggled

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(32, texts.implicitHeight)

    HoverButton {
        id: button
        x: 5
        width: row.width - 10
        height: row.height
        plain: true
        horizontalInset: 0
        enabled: !row.locked
        opacity: row.locked ? 0.5 : 1
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.title
        Accessible.description: row.help !== "" ? row.help : row.subtitle
        Accessible.checkable: true
        Accessible.checked: row.on
        onClicked: row.toggled()

        Item {
            width: button.width
            height: button.height
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - indicator.width - 4
                spacing: 1
                PlainText {
                    width: parent.width
                    text: row.title
                }
                PlainText {
                    width: parent.width
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    font.pixelSize: Metrics.detailSize
                    color: Colors.mutedText
                }
            }
            PelmSwitchIndicator {
                id: indicator
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                isOn: row.on
            }
        }
    }
    // A disabled button takes no pointer, so the reason's tip has a hover area of its own.
    MouseArea {
        id: lockedHover
        anchors.fill: parent
        visible: row.locked
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        HelpTip {
            text: row.help
            hovered: lockedHover.containsMouse
        }
    }
}
