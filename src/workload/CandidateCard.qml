import QtQuick
import QtQuick.Controls
import Corvane.UI

// One classifier candidate: its model chooser on top, its rule in words below (two to four
// lines, then scrolling), and a round trash button on the top-right corner while the pointer is
// over the card.
Item {
    id: card
    property alias chooser: chooserSlot.data
    property bool isDefault: false
    property string rule
    property string removeLabel
    signal ruleEdited(string text)
    signal remove

    implicitHeight: column.implicitHeight + 20

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.cardRadius
        color: Colors.glassRaised
        border.width: 1
        border.color: Colors.glassLineStrong
    }
    Column {
        id: column
        x: 10
        y: 10
        width: card.width - 20
        spacing: Metrics.groupSpacing
        Item {
            id: chooserSlot
            width: column.width
            height: 34
        }
        Rectangle {
            id: well
            width: column.width
            // Two lines at least, four at most.
            height: Math.max(58, Math.min(ruleText.contentHeight, 4 * lineHeight) + 16)
            readonly property real lineHeight: metrics.height
            radius: Metrics.fieldRadius
            color: Colors.shade(0.45)
            border.width: 1
            border.color: ruleText.activeFocus ? Colors.alpha(Colors.glassInk, 0.55) : Colors.glassLineStrong
            FontMetrics {
                id: metrics
                font: ruleText.font
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.IBeamCursor
                onPressed: ruleText.forceActiveFocus()
            }
            Flickable {
                id: scroller
                x: 10
                y: 8
                width: well.width - 20
                height: well.height - 16
                contentHeight: ruleText.contentHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                TextEdit {
                    id: ruleText
                    width: scroller.width
                    text: card.rule
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font: Typeface.pelm(Metrics.bodySize)
                    color: Colors.glassInk
                    selectByMouse: true
                    selectionColor: Colors.glassLineStrong
                    onTextChanged: if (text !== card.rule) card.ruleEdited(text)
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < scroller.contentY)
                            scroller.contentY = cursorRectangle.y
                        else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                            scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
                    }
                    PlainText {
                        visible: ruleText.text.length === 0
                        width: ruleText.width
                        lines: 0
                        text: card.isDefault ? "When to use it, e.g. everything else"
                                             : "When to use it, e.g. quick, simple edits"
                        font: ruleText.font
                        color: Colors.faint
                    }
                }
            }
        }
    }
    RemoveButton {
        x: card.width - width / 2 - 4
        y: -7
        width: 22
        height: 22
        disc: true
        pointSize: 10
        label: card.removeLabel
        shown: hover.hovered
        onClicked: card.remove()
    }
}
