import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// One AI-spend source: tile, name and detail line, spend and tokens; resting on it opens its
// detail card beside the panel.
Item {
    id: row
    property MenuBody body
    property string key
    readonly property SourceRowModel rules: rules
    readonly property color muted: Colors.mutedText

    implicitHeight: Math.max(content.implicitHeight, 36) + 8
    Accessible.role: Accessible.StaticText
    Accessible.name: rules.name + ", " + rules.detail + ", " + rules.amount

    SourceRowModel {
        id: rules
        body: row.body
        key: row.key
    }

    Rectangle {
        x: -4
        y: -4
        width: row.width + 8
        height: row.height + 8
        radius: Metrics.hoverRadius
        color: Colors.text
        opacity: rules.hover.highlighted ? 0.055 : 0
        Behavior on opacity { NumberAnimation { duration: 70; easing.type: Easing.OutQuad } }
    }
    SnappyPopover {
        anchors.fill: parent
        isPresented: rules.presented
        beside: true
        interactive: false
        leading: true
        popsIn: false
        animatesLayout: false
        onDismissed: rules.dismissed()
        content: Component {
            SourceDetail {
                body: row.body
                key: row.key
                onHoveredChanged: row.rules.cardHovered(hovered)
            }
        }
    }
    HoverHandler {
        onHoveredChanged: hovered ? rules.entered() : rules.left()
    }

    Item {
        id: content
        x: 6
        y: 4
        width: row.width - 12
        height: row.height - 8
        implicitHeight: Math.max(texts.implicitHeight, amounts.implicitHeight)

        HarnessTile {
            id: tile
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            harness: rules.tile
            name: rules.name
        }
        Column {
            id: texts
            x: 45
            anchors.verticalCenter: parent.verticalCenter
            width: amounts.x - x - 4
            spacing: Metrics.textSpacing
            PlainText {
                width: parent.width
                text: rules.name
                font.pixelSize: Metrics.labelSize
                font.weight: Font.Medium
            }
            PlainText {
                width: parent.width
                lines: 2
                text: rules.detail
                font.pixelSize: Metrics.captionSize
                color: row.muted
            }
        }
        Column {
            id: amounts
            x: content.width - width
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.textSpacing
            Item {
                anchors.right: parent.right
                width: figure.width
                height: figure.implicitHeight
                RowDigits {
                    id: figure
                    text: rules.amount
                    font.family: Typeface.family
                    font.pixelSize: Metrics.labelSize
                    font.weight: Font.Medium
                    opacity: rules.loading ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                }
                LoadingBarItem {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 9
                    opacity: rules.loading ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                }
            }
            Item {
                anchors.right: parent.right
                width: rules.loading ? 52 : tokens.implicitWidth
                height: rules.loading ? 7 : tokens.implicitHeight
                visible: rules.loading || rules.tokens !== ""
                LoadingBarItem {
                    anchors.fill: parent
                    visible: rules.loading
                }
                PlainText {
                    id: tokens
                    anchors.right: parent.right
                    visible: !rules.loading
                    text: rules.tokens
                    font.pixelSize: Metrics.captionSize
                    color: row.muted
                }
            }
        }
    }
}
