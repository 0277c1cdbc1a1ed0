import QtQuick
import Corvane.UI

// One agent's row on the progress page: its tile, name and status, and a spinner while it is
// being worked on or a check (a minus for a disconnection) once done. The row is a model row of
// the progress page's rows.
Item {
    id: row
    property string harness
    property string name
    property string status
    property color statusColor
    property real tileOpacity: 1
    property real nameOpacity: 0.92
    property bool spinner: false
    property string symbol
    property color symbolColor

    width: 200
    height: 44

    HarnessTile {
        id: tile
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        size: 32
        harness: row.harness
        name: row.name
        opacity: row.tileOpacity
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 10
        anchors.right: indicator.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.lineSpacing
        PlainText {
            width: parent.width
            text: row.name
            elide: Text.ElideRight
            font: Typeface.pelm(Metrics.bodySize, Font.Medium)
            color: Colors.glassInk
            opacity: row.nameOpacity
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        }
        PlainText {
            width: parent.width
            text: row.status
            elide: Text.ElideRight
            font: Typeface.pelm(Metrics.detailSize)
            color: row.statusColor
            Behavior on color { ColorAnimation { duration: 250; easing.type: Easing.OutCubic } }
        }
    }
    Item {
        id: indicator
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        ActivityIndicator {
            anchors.fill: parent
            visible: row.spinner
            scale: 0.7
            color: Colors.muted
        }
        Symbol {
            anchors.fill: parent
            visible: !row.spinner && row.symbol !== ""
            name: row.symbol
            pointSize: 11
            color: row.symbolColor
        }
    }
}
