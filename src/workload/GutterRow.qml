import QtQuick
import Corvane.UI

// A removable row of the fields column: a rounded box exactly as wide as the column, and a trash
// button hanging in the gutter to its right that fades in while the pointer is over the row or
// the gutter.
Item {
    id: row
    // The remove button's accessible name.
    property string label
    default property alias content: box.data
    signal remove

    width: 464
    implicitHeight: Math.max(50, box.childrenRect.height)
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: Metrics.cardRadius
        color: Colors.glassRaised
        border.width: 1
        border.color: Colors.glassLineStrong
    }
    Item {
        id: box
        anchors.fill: parent
        anchors.leftMargin: Metrics.rowInset
        anchors.rightMargin: Metrics.rowInset
    }
    RemoveButton {
        x: row.width
        width: 44
        height: row.height
        pointSize: 13
        label: row.label
        shown: hover.hovered
        onClicked: row.remove()
    }
    // The row and its gutter, so the button stays while the pointer moves onto it.
    Item {
        width: row.width + 44
        height: row.height
        HoverHandler {
            id: hover
        }
    }
}
