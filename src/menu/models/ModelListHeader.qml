import QtQuick
import Corvane.UI
import Corvane.Menu

// The model list's first line: what orders it, and the sort menu.
Item {
    id: header
    property string title
    property ModelPicker picker
    implicitHeight: 20

    PlainText {
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 32
        text: header.title
        // 10.5 points, in whole pixels.
        font.pixelSize: Metrics.detailSize
        color: Colors.alpha(Colors.mutedText, 0.7)
    }
    Item {
        id: sortButton
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 20
        Accessible.role: Accessible.ButtonMenu
        Accessible.name: "Sort models"
        Accessible.onPressAction: sortMenu.open = !sortMenu.open
        Symbol {
            anchors.centerIn: parent
            width: 12
            height: 12
            name: "arrow.up.arrow.down"
            pointSize: 10.5
            color: Colors.mutedText
        }
        MouseArea {
            anchors.fill: parent
            onClicked: sortMenu.open = !sortMenu.open
        }
    }
    ModelSortMenu {
        id: sortMenu
        z: 2
        anchors.right: parent.right
        anchors.top: sortButton.bottom
        picker: header.picker
    }
}
