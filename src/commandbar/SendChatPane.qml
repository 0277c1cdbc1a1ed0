import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The send chat pane: a view of the draft as the view model describes it (people to choose
// from, the recipient and what they get, a hint, or how sending stands). Its only input is a
// click on a person, handed to `choose`.
Item {
    id: root
    property sendPaneValue pane
    signal choose(string id)

    readonly property color dim: Colors.barSecondary

    component Label: PlainText {
        font.pixelSize: 11
        font.letterSpacing: 0.5
        color: Colors.barTertiary
        topPadding: 12
        bottomPadding: 5
    }

    Item {
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 5

        // Choosing: the people and channels. Where the bar is cut short (a small screen) they
        // scroll, the one the keys reach kept in sight.
        Flickable {
            id: people
            objectName: "people"
            visible: root.pane.content === SendChatPaneRules.People
            x: -8
            width: parent.width + 16
            height: parent.height
            contentHeight: peopleColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: contentHeight > height + 0.5
            readonly property int selectedRow: root.pane.selectedRow
            onSelectedRowChanged: follow()
            onHeightChanged: follow()
            onContentHeightChanged: follow()
            function follow() {
                const row = personRows.itemAt(selectedRow)
                if (!row)
                    return
                // The first row brings the label along.
                const top = selectedRow === 0 ? 0 : row.y
                if (top < contentY)
                    contentY = top
                else if (row.y + row.height > contentY + height)
                    contentY = Math.min(row.y + row.height - height,
                                        Math.max(0, contentHeight - height))
            }
            Column {
                id: peopleColumn
                width: people.width
                spacing: 1
                Label {
                    leftPadding: 10
                    text: root.pane.label
                }
                Repeater {
                    id: personRows
                    model: root.pane.rows
                    PersonRow {
                        required property sendPanePerson modelData
                        width: peopleColumn.width
                        person: modelData
                        opacity: root.pane.dimmed ? 0.55 : 1
                        onChosen: root.choose(modelData.id)
                    }
                }
            }
        }
        ScrollCue {
            visible: people.visible && (below || above)
            x: people.x
            width: people.width
            height: people.height
            view: people
        }

        // Writing: who gets it and how.
        Column {
            visible: root.pane.content === SendChatPaneRules.Recipient
            width: parent.width
            spacing: 14
            Label {
                leftPadding: 2
                text: root.pane.label
            }
            Row {
                visible: root.pane.hasRecipient
                spacing: 12
                PersonMark {
                    size: 38
                    mark: root.pane.recipient.mark
                    channel: root.pane.recipient.channel
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    PlainText {
                        text: root.pane.recipient.name
                        font.pixelSize: Metrics.subtitleSize
                        color: Colors.barText
                    }
                    PlainText {
                        visible: text !== ""
                        text: root.pane.recipient.email
                        elide: Text.ElideMiddle
                        font.pixelSize: 12
                        color: root.dim
                    }
                }
            }
            PlainText {
                width: parent.width
                lines: 0
                wrapMode: Text.WordWrap
                text: root.pane.explanation
                lineHeight: 1.2
                font.pixelSize: 12
                color: root.dim
            }
            PlainText {
                width: parent.width
                visible: text !== ""
                lines: 0
                wrapMode: Text.WordWrap
                text: root.pane.privateNote
                font.pixelSize: 12
                color: Colors.alpha(Colors.caution, 0.9)
            }
        }

        // A hint in the middle of the pane.
        Row {
            visible: root.pane.content === SendChatPaneRules.Hint
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -17
            spacing: 7
            Symbol {
                visible: root.pane.warning
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                name: "exclamationmark.triangle"
                pointSize: 11
                color: Colors.caution
            }
            PlainText {
                text: root.pane.hint
                color: root.dim
            }
        }

        // Sending, sent or failed.
        Column {
            visible: root.pane.content === SendChatPaneRules.Outcome
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -17
            spacing: 9
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 26
                height: 26
                DeepSearchMark {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: root.pane.mark === SendChatPaneRules.Working
                    working: visible
                    color: Colors.barMark
                }
                Symbol {
                    anchors.fill: parent
                    visible: root.pane.mark === SendChatPaneRules.Sent || root.pane.mark === SendChatPaneRules.Failed
                    name: root.pane.mark === SendChatPaneRules.Sent ? "checkmark.circle.fill" : "exclamationmark.triangle"
                    pointSize: root.pane.mark === SendChatPaneRules.Sent ? 24 : 21
                    color: root.pane.mark === SendChatPaneRules.Sent ? Colors.success
                                                     : Colors.caution
                }
            }
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 560)
                horizontalAlignment: Text.AlignHCenter
                lines: 0
                wrapMode: Text.WordWrap
                text: root.pane.title
                font.pixelSize: 14
                color: Colors.barTitle
            }
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text !== ""
                width: Math.min(implicitWidth, 420)
                horizontalAlignment: Text.AlignHCenter
                lines: 0
                wrapMode: Text.WordWrap
                lineHeight: 1.2
                text: root.pane.detail
                font.pixelSize: 12
                color: root.dim
            }
        }
    }
}
