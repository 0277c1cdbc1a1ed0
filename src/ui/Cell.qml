import QtQuick
import Corvane.UI

// The fixed-height rounded row pages and the workload editor put their content in: the content
// left-aligned in a row 12 points apart, 14 points in from either side, centred vertically.
Item {
    id: cell
    default property alias content: row.data
    implicitHeight: 50
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: Metrics.cardRadius
        color: Colors.glassRaised
        border.width: Metrics.hairline
        border.color: Colors.glassLineStrong
    }
    Row {
        id: row
        anchors.left: parent.left
        anchors.leftMargin: Metrics.rowInset
        anchors.right: parent.right
        anchors.rightMargin: Metrics.rowInset
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.sectionSpacing
    }
}
