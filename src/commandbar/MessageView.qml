import QtQuick
import Corvane.CommandBar
import Corvane.UI

// One message of a Deep Search thread: the person's question in a bubble on the right, or the
// agent's answer on the left with its status icon, its session cards and its footnote.
Item {
    objectName: "message"
    id: message
    required property bool person
    required property string text
    required property color textColor
    required property real fill
    required property int icon
    required property KeyedListModel cards
    required property string footnote
    property bool reduceMotion: false
    signal picked(string rowId)
    signal resumed(string rowId)

    implicitHeight: person ? question.height : answer.implicitHeight

    // ---- The person's question ----
    Rectangle {
        id: question
        visible: message.person
        anchors.right: parent.right
        width: Math.min(questionText.implicitWidth + 24, 440)
        height: questionText.implicitHeight + 16
        radius: 15
        color: Colors.wash(message.fill)
        PlainText {
            id: questionText
            x: 12
            y: 8
            width: Math.min(implicitWidth, 440 - 24)
            lines: 0
            text: message.person ? message.text : ""
            lineHeightMode: Text.FixedHeight
            lineHeight: 19
            color: message.textColor
        }
    }

    // ---- The agent's answer ----
    Column {
        id: answer
        visible: !message.person
        width: Math.min(parent.width, 470)
        spacing: Metrics.itemSpacing
        Rectangle {
            width: Math.min(bubble.implicitWidth + 24, 470)
            height: bubble.implicitHeight + 16
            radius: 15
            color: Colors.wash(message.fill)
            Row {
                id: bubble
                x: 12
                y: 8
                spacing: 7
                Item {
                    visible: message.icon !== DeepSearchThreadModel.None
                    width: 13
                    height: Math.max(13, answerText.implicitHeight)
                    DeepSearchMark {
                        visible: message.icon === DeepSearchThreadModel.Working
                        width: 13
                        height: 13
                        anchors.verticalCenter: parent.verticalCenter
                        color: Colors.barSecondary
                        working: true
                        reduceMotion: message.reduceMotion
                    }
                    Symbol {
                        visible: message.icon === DeepSearchThreadModel.Failed
                        width: 13
                        height: 13
                        anchors.verticalCenter: parent.verticalCenter
                        name: "exclamationmark.triangle"
                        pointSize: 11
                        color: Colors.failure
                        Accessible.name: "Failed"
                    }
                }
                PlainText {
                    id: answerText
                    width: Math.min(implicitWidth, 470 - 24 - (message.icon !== DeepSearchThreadModel.None ? 20 : 0))
                    lines: 0
                    text: message.person ? "" : message.text
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 19
                    color: message.textColor
                    // While it works, each new status line replaces the last with a fade.
                    onTextChanged: if (message.icon === DeepSearchThreadModel.Working && !message.reduceMotion) fade.restart()
                    NumberAnimation on opacity {
                        id: fade
                        running: false
                        from: 0
                        to: 1
                        duration: 200
                    }
                }
            }
        }
        Column {
            visible: message.cards.count > 0
            width: Math.min(message.width, 470)
            spacing: 4
            Repeater {
                model: message.cards
                delegate: SessionCard {
                    width: parent.width
                    onPicked: (rowId) => message.picked(rowId)
                    onResumed: (rowId) => message.resumed(rowId)
                }
            }
        }
        // What was searched: two lines at most, the rest elided and read whole in its tip.
        PlainText {
            id: footnote
            objectName: "footnote"
            visible: message.footnote !== ""
            width: Math.min(implicitWidth, answer.width)
            leftPadding: 4
            lines: 2
            text: message.footnote
            font.pixelSize: 11
            color: Colors.barTertiary
            HoverHandler {
                id: footnoteHover
            }
            HelpTip {
                text: footnote.truncated ? message.footnote : ""
                hovered: footnoteHover.hovered
            }
        }
    }
}
