import QtQuick
import Corvane.UI
import Corvane.Menu

// A switch row of the settings card: title, optional subtitle, and the switch drawing at the
// end. The whole row is one plain button that asks for the opposite value.
Item {
    id: row
    property string title
    property string subtitle
    property bool on: false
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
        Accessible.role: Accessible.CheckBox
        Accessible.name: row.title
        Accessible.description: row.subtitle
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
}
