import QtQuick
import Corvane.UI

// One selectable row of a picker: an optional accent tile, the title on one line, an optional
// badge, and at the right a check mark for the current choice or a spinner while it is applied.
HoverButton {
    id: cell
    property string title
    property string badge
    property bool checked: false
    property bool applying: false
    property string symbol

    horizontalInset: 10
    implicitHeight: 32
    implicitWidth: 240
    Accessible.name: badge.length > 0 ? title + ", " + badge : title
    Accessible.description: checked ? "Selected" : ""

    Item {
        anchors.fill: parent
        Row {
            id: lead
            height: parent.height
            width: Math.min(implicitWidth, parent.width - 4 - trailing.width)
            spacing: Metrics.groupSpacing
            Rectangle {
                visible: cell.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                radius: 5
                color: Colors.alpha(Colors.corvaneAccent, 0.1)
                Symbol {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    name: cell.symbol
                    pointSize: 11
                    color: Colors.corvaneAccent
                }
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, lead.parent.width - 4 - trailing.width
                                - (cell.symbol.length > 0 ? 26 : 0)
                                - (tag.visible ? tag.width + 8 : 0))
                text: cell.title
                font.pixelSize: Metrics.bodySize
            }
            PickerBadge {
                id: tag
                anchors.verticalCenter: parent.verticalCenter
                visible: cell.badge.length > 0
                text: cell.badge
            }
        }
        Item {
            id: trailing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            ActivityIndicator {
                anchors.fill: parent
                visible: cell.applying
            }
            Symbol {
                anchors.fill: parent
                visible: cell.checked && !cell.applying
                name: "checkmark"
                pointSize: 13
                color: Colors.corvaneAccent
            }
        }
    }
}
