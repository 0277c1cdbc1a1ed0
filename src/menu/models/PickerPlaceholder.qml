import QtQuick
import Corvane.UI

// What a picker shows in place of its rows: a short centred text (or a spinner given as a
// child), across the full width and at least 72 points tall.
Item {
    id: placeholder
    property alias text: label.text
    default property alias content: holder.data
    implicitWidth: 200
    implicitHeight: Math.max(72, label.visible ? label.implicitHeight : holder.childrenRect.height)
    PlainText {
        id: label
        visible: text.length > 0
        width: parent.width
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        lines: 0
        font.pixelSize: Metrics.detailSize
        color: Colors.mutedText
    }
    Item {
        id: holder
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
