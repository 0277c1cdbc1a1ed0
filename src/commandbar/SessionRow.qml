import QtQuick
import Corvane.CommandBar
import Corvane.UI

// One result of the list: the agent, the title and detail with matched words emphasised, and at
// the end whether it runs, whether it was sent to the person, its folder and its age.
Rectangle {
    id: row
    required property string harness
    required property string title
    required property string detail
    required property bool running
    required property bool offer
    required property string folder
    required property string age
    property bool selected: false

    implicitHeight: Math.max(50, content.implicitHeight + 14)
    radius: 9
    color: selected ? Colors.wash(0.085) : Colors.transparent

    Row {
        id: content
        x: 10
        width: row.width - 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        HarnessBadge {
            width: 26
            height: 26
            harness: row.harness
            Accessible.name: displayName
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            width: content.width - 26 - content.spacing * 2 - trailing.width - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            // Markup emphasises the matched words, so these are no PlainText.
            Text {
                width: parent.width
                text: row.title
                textFormat: Text.StyledText
                font: Typeface.font(Metrics.pageTextSize)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: row.detail !== ""
                text: row.detail
                textFormat: Text.StyledText
                font: Typeface.font(Metrics.bodySize)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Row {
                visible: row.running
                spacing: 5
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    width: 6
                    height: 6
                    radius: 3
                    color: Colors.success
                    anchors.verticalCenter: parent.verticalCenter
                }
                PlainText {
                    text: "Running"
                    font.pixelSize: Metrics.labelSize
                    color: Colors.success
                }
            }
            Symbol {
                visible: row.offer
                width: 16
                height: 16
                name: "arrow.down.circle"
                pointSize: 13
                color: Colors.barSecondary
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Sent to you"
            }
            PlainText {
                visible: row.folder !== ""
                width: Math.min(implicitWidth, 150)
                text: row.folder
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideMiddle
                font.pixelSize: Metrics.labelSize
                color: Colors.barTertiary
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                width: Math.max(44, implicitWidth)
                text: row.age
                horizontalAlignment: Text.AlignRight
                font.pixelSize: Metrics.labelSize
                color: Colors.barSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
