import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The card of the chat being sent: its whole title, the facts line and the summary, on a dark
// rounded card with a thin light edge and a soft shadow. It takes no clicks and no pointer.
Item {
    id: root
    property sendPrefixValue badge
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
        x: Metrics.cardPadding
        y: 10
        width: root.width - 2 * Metrics.cardPadding
        spacing: 4
        PlainText {
            width: parent.width
            lines: 2
            text: root.badge.title
            color: Colors.barText
        }
        PlainText {
            width: parent.width
            text: root.badge.facts
            elide: Text.ElideMiddle
            font.pixelSize: 12
            color: Colors.barTertiary
        }
        PlainText {
            id: summary
            width: parent.width
            visible: text !== ""
            topPadding: 3
            lines: 3
            text: root.badge.summary
            lineHeightMode: Text.FixedHeight
            lineHeight: metrics.height + 2
            font.pixelSize: 12
            color: Colors.barSecondary
            FontMetrics {
                id: metrics
                font: summary.font
            }
        }
    }
}
