import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The preview of the selected session: the agent, title and facts, its summary, then the turn
// that matched the search and how the session ended, as chat bubbles.
Rectangle {
    id: pane
    required property sessionPreviewValue preview

    color: Colors.menuBackground

    component Heading: PlainText {
        x: 2
        font.pixelSize: 11
        font.letterSpacing: 0.5
        color: Colors.barTertiary
    }

    component Bubble: Item {
        id: bubble
        required property sessionTurnValue turn
        width: parent ? parent.width : 0
        height: box.height
        Rectangle {
            id: box
            x: bubble.turn.person ? bubble.width - width : 0
            width: Math.min(500, Math.min(bubble.width, label.implicitWidth + 22))
            height: label.height + 14
            radius: 13
            color: Colors.wash(bubble.turn.person ? 0.15 : 0.06)
            // Markup emphasises the matched words, so this is no PlainText.
            Text {
                id: label
                x: 11
                y: 7
                width: box.width - 22
                text: bubble.turn.text
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                maximumLineCount: bubble.turn.person ? 3 : 4
                elide: Text.ElideRight
                lineHeight: 1.15
                font: Typeface.font(Metrics.bodySize)
            }
        }
    }

    Column {
        x: 18
        y: 15
        width: pane.width - 36
        height: pane.height - 15
        spacing: 0

        Row {
            spacing: 11
            HarnessBadge {
                width: 26
                height: 26
                harness: pane.preview.harness
                Accessible.name: displayName
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                spacing: 3
                anchors.verticalCenter: parent.verticalCenter
                PlainText {
                    width: pane.width - 36 - 37
                    text: pane.preview.title
                    font.pixelSize: Metrics.subtitleSize
                    color: Colors.barText
                }
                PlainText {
                    width: pane.width - 36 - 37
                    text: pane.preview.facts
                    elide: Text.ElideMiddle
                    font.pixelSize: 12
                    color: Colors.barTertiary
                }
            }
        }
        Item {
            width: 1
            height: summary.visible ? 12 : 0
        }
        PlainText {
            id: summary
            width: parent.width
            visible: pane.preview.summary !== ""
            lines: 3
            text: pane.preview.summary
            font.pixelSize: 14
            color: Colors.barSummary
        }
        Item {
            width: 1
            height: 13
        }
        Rectangle {
            width: parent.width
            height: Metrics.hairline
            color: Colors.wash(0.09)
        }
        // The turns scroll, with a sign while more lies below.
        Item {
            width: parent.width
            height: parent.height - y
            Flickable {
                id: turnView
                anchors.fill: parent
                contentHeight: turns.height + 22
                clip: true
                Column {
                    id: turns
                    y: 12
                    width: parent.width
                    spacing: 7
                    Heading {
                        visible: pane.preview.hasMatch
                        text: "MATCHED"
                    }
                    Loader {
                        width: parent.width
                        active: pane.preview.hasMatch
                        sourceComponent: Bubble {
                            turn: pane.preview.match
                        }
                    }
                    Heading {
                        visible: pane.preview.latest.length > 0
                        text: pane.preview.latestHeading
                    }
                    Repeater {
                        model: pane.preview.latest
                        Bubble {
                            required property sessionTurnValue modelData
                            turn: modelData
                        }
                    }
                }
            }
            ScrollCue {
                view: turnView
                anchors.fill: parent
                surface: pane.color
                // The turns' bottom padding.
                bottomSlack: 10
            }
        }
    }
}
