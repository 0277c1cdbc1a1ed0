import QtQuick
import Corvane.UI
import Corvane.Menu

// One choice of what the status item shows: its title (semibold when chosen) and, at the end,
// what the status item would show in that mode, a text or the gauge.
HoverButton {
    id: row
    property string title
    property string preview
    property bool gauge: false
    // The spend limit's figures, while there is one.
    property bool limited: false
    property real used
    property real budget

    width: parent ? parent.width : implicitWidth
    horizontalInset: 5
    implicitHeight: 32
    Accessible.role: Accessible.RadioButton
    Accessible.name: row.title
    Accessible.checkable: true
    Accessible.checked: row.selected
    Accessible.description: row.selected ? "Selected" : "Not selected"

    Item {
        width: parent.width
        height: row.height
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - end.width - 8)
            text: row.title
            font.weight: row.selected ? Font.DemiBold : Font.Normal
        }
        Item {
            id: end
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: row.gauge ? 21 : figure.implicitWidth
            height: row.gauge ? 18 : figure.implicitHeight
            PlainText {
                id: figure
                visible: !row.gauge
                text: row.preview
                font.pixelSize: Metrics.labelSize
                font.weight: Font.Medium
            }
            StatusGauge {
                anchors.fill: parent
                visible: row.gauge
                limited: row.limited
                used: row.used
                budget: row.budget
            }
        }
    }
}
