import QtQuick
import Corvane.UI
import Corvane.Menu

// The model list's sort menu: each order by its name, the one in force checked.
Rectangle {
    id: menu
    property ModelPicker picker
    property bool open: false
    visible: open
    width: 140
    height: items.implicitHeight + 8
    radius: Metrics.fieldRadius
    color: Colors.menuRaised
    border.color: Colors.wash(0.12)
    Column {
        id: items
        x: 4
        y: 4
        width: menu.width - 8
        Repeater {
            model: menu.picker ? menu.picker.sortOptions : []
            HoverButton {
                id: item
                required property string modelData
                width: items.width
                implicitHeight: 24
                Accessible.name: modelData
                Accessible.description: menu.picker.sortRaw === modelData ? "Selected" : ""
                onClicked: {
                    menu.open = false
                    menu.picker.chooseSort(modelData)
                }
                Item {
                    anchors.fill: parent
                    Symbol {
                        id: tick
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        visible: menu.picker.sortRaw === item.modelData
                        name: "checkmark"
                        pointSize: 11
                    }
                    PlainText {
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.modelData
                        font.pixelSize: Metrics.bodySize
                    }
                }
            }
        }
    }
}
