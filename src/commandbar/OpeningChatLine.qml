import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The one-line card that stands in for the bar while a chat someone shared is being opened.
Item {
    id: line
    required property string harness
    required property string text
    required property bool failed

    readonly property real margin: 30
    width: Math.min(Metrics.commandBarWidth, content.implicitWidth + 24) + margin * 2
    height: 46 + margin * 2

    CardShadow {
        anchors.fill: parent
        card: Qt.rect(line.margin, line.margin, line.width - line.margin * 2, 46)
        radius: 14
    }
    // The surface and its dark fill are both rounded, so no corner shows outside the border.
    Item {
        id: card
        objectName: "openingCard"
        x: line.margin
        y: line.margin
        width: line.width - line.margin * 2
        height: 46
        PanelSurface {
            anchors.fill: parent
            radius: 14
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: Colors.shade(0.34)
        }
        Row {
            id: content
            x: 10
            spacing: 10
            anchors.verticalCenter: parent.verticalCenter
            HarnessBadge {
                width: 26
                height: 26
                harness: line.harness
                Accessible.name: displayName
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                width: Math.min(implicitWidth, Metrics.commandBarWidth - 24 - 36 - 40)
                text: line.text
                elide: Text.ElideMiddle
                color: Colors.barHeading
                anchors.verticalCenter: parent.verticalCenter
            }
            ActivityIndicator {
                visible: !line.failed
                width: 16
                height: 16
                scale: 0.8
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    Rectangle {
        x: line.margin
        y: line.margin
        width: card.width
        height: 46
        radius: 14
        color: Colors.transparent
        border.width: 1
        border.color: Colors.wash(0.1)
    }
}
