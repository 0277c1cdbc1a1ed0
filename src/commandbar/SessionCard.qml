import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The card of one session an answer named: the agent's tile, the title over the reason it was
// named, and its folder and age; a click selects it, a double click resumes it.
Rectangle {
    objectName: "sessionCard"
    id: card
    required property string rowId
    required property string harness
    required property string title
    required property string detail
    required property string place
    required property bool selected
    signal picked(string rowId)
    signal resumed(string rowId)

    implicitHeight: Math.max(content.implicitHeight, 20) + 14
    radius: Metrics.cardRadius
    color: Colors.wash(card.selected ? 0.12 : 0.045)
    border.width: 1
    border.color: Colors.wash(card.selected ? 0.16 : 0)

    Row {
        id: content
        x: 9
        width: card.width - 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        HarnessBadge {
            width: 20
            height: 20
            harness: card.harness
            Accessible.name: displayName
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: content.width - 20 - content.spacing - Math.min(placeText.implicitWidth, content.width / 2) - 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            PlainText {
                width: parent.width
                text: card.title
                color: Colors.barTitle
            }
            PlainText {
                width: parent.width
                visible: card.detail !== ""
                text: card.detail
                font.pixelSize: 12
                color: Colors.barSecondary
            }
        }
    }
    // The place and age keep their full width before the title is cut.
    PlainText {
        id: placeText
        anchors.right: parent.right
        anchors.rightMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, content.width / 2)
        horizontalAlignment: Text.AlignRight
        text: card.place
        font.pixelSize: Metrics.labelSize
        color: Colors.barTertiary
        elide: Text.ElideLeft
    }
    MouseArea {
        anchors.fill: parent
        onClicked: card.picked(card.rowId)
        onDoubleClicked: card.resumed(card.rowId)
    }
}
