import QtQuick
import Corvane.UI
import Corvane.Charts

// The card of the groups folded into the donut's Other row: each member with a value, in
// order, in a list 206 points wide that scrolls beyond 154 points, fading out at the edge it
// scrolls on from.
Item {
    id: card
    // Opened by the user over the rows below it.
    objectName: "overlay"
    required property HistoryDonutModel rules
    width: 206
    height: rules.cardHeight

    CardShadow {
        x: -30
        y: -30
        width: card.width + 60
        height: card.height + 60
        card: Qt.rect(30, 30, card.width, card.height)
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.cardRadius
        color: Colors.otherCardBackground
        border.color: Colors.wash(0.11)
        border.width: 1
    }
    Flickable {
        id: list
        anchors.fill: parent
        contentHeight: members.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: true
        Column {
            id: members
            width: parent.width
            padding: 6
            Repeater {
                model: card.rules.members
                Item {
                    id: member
                    required property swatchRow modelData
                    width: members.width - 12
                    height: 26
                    Rectangle {
                        x: 4
                        y: 9
                        width: 8
                        height: 8
                        radius: 4
                        color: member.modelData.color
                    }
                    PlainText {
                        x: 19
                        y: (parent.height - height) / 2
                        width: parent.width - 19 - 4 - 4 - memberAmount.implicitWidth
                        text: member.modelData.label
                        font.pixelSize: Metrics.detailSize
                    }
                    PlainText {
                        id: memberAmount
                        x: parent.width - 4 - width
                        y: (parent.height - height) / 2
                        text: member.modelData.amount
                        font.pixelSize: Metrics.detailSize
                        font.weight: Font.Medium
                        elide: Text.ElideNone
                    }
                }
            }
        }
    }
    ScrollCue {
        anchors.fill: parent
        view: list
        surface: Colors.otherCardBackground
        radius: Metrics.cardRadius
    }
}
