import QtQuick
import Corvane.UI

// The card of the chat being sent: its whole title, the facts line and the summary, on a dark
// rounded card with a thin light edge and a soft shadow. It takes no clicks and no pointer.
Item {
    id: root
    property var badge: ({})
    width: 360
    height: column.implicitHeight + 20

    CardShadow {
        x: -24
        y: -24
        width: root.width + 48
        height: root.height + 48
        card: Qt.rect(24, 24, root.width, root.height)
        radius: 11
        blur: 12
        color: Colors.shade(0.4)
        offset: Qt.point(0, 5)
    }
    Rectangle {
        anchors.fill: parent
        radius: 11
        color: Colors.barCard
        border.width: 1
        border.color: Colors.wash(0.14)
    }
    Column {
        id: column
        x: 12
        y: 10
        width: root.width - 24
        spacing: 4
        Text {
            width: parent.width
            text: root.badge.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 13
            color: Colors.barText
        }
        Text {
            width: parent.width
            text: root.badge.facts || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideMiddle
            font.family: "Inter"
            font.pixelSize: 12
            color: Colors.barTertiary
        }
        Text {
            id: summary
            width: parent.width
            visible: text !== ""
            topPadding: 3
            text: root.badge.summary || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: metrics.height + 2
            font.family: "Inter"
            font.pixelSize: 12
            color: Colors.barSecondary
            FontMetrics {
                id: metrics
                font: summary.font
            }
        }
    }
}
