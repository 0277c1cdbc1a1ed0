import QtQuick
import QtQuick.Controls
import Corvane.UI

// One row of a chooser's menu: a model (with a checkmark on the current choice), a provider's
// heading, or the "All models" submenu's own row.
MenuItem {
    id: item
    property string title
    property string modelId
    property bool header: false

    text: subMenu ? subMenu.title : title
    implicitHeight: header ? 24 : 28
    contentItem: Row {
        spacing: Metrics.itemSpacing
        leftPadding: item.header ? 4 : 0
        Item {
            visible: !item.header
            width: 12
            height: 12
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                visible: item.checked
                anchors.fill: parent
                name: "checkmark"
                pointSize: 11
                color: Colors.glassInk
            }
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font: item.header ? Typeface.pelm(Metrics.detailSize, Font.Medium) : Typeface.pelm(Metrics.bodySize)
            color: item.header ? Colors.faint : Colors.glassInk
        }
    }
    arrow: Symbol {
        visible: item.subMenu !== null
        x: item.width - width - 8
        y: (item.height - height) / 2
        width: 10
        height: 10
        name: "chevron.right"
        pointSize: 9
        color: Colors.faint
    }
    indicator: Item {}
    background: Rectangle {
        color: item.highlighted && !item.header ? Colors.glassHover : Colors.transparent
        radius: 5
    }
}
