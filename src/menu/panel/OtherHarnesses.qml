import QtQuick
import Corvane.UI
import Corvane.Menu

// The folded spend rows under one header: their tiles stacked, "Other AI usage", their names,
// their summed spend and a chevron; a click opens the group and the rows follow.
Column {
    id: group
    property MenuBody body
    property var element
    readonly property OtherHarnessesModel rules: rules
    readonly property color muted: Colors.mutedText

    spacing: 0

    OtherHarnessesModel {
        id: rules
        body: group.body
    }

    HoverButton {
        width: group.width
        horizontalInset: 0
        hoverExpansion: 10
        hoverVerticalExpansion: 4
        implicitHeight: header.implicitHeight + 8
        Accessible.name: "Other AI usage"
        Accessible.description: rules.expanded ? "Expanded" : "Collapsed"
        onClicked: rules.toggle()

        Item {
            id: header
            y: 4
            width: parent.width
            implicitHeight: Math.max(texts.implicitHeight, 36)

            // The stack of the folded rows' tiles.
            Rectangle {
                id: stack
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: Metrics.pillRadius
                color: Colors.wash(0.08)
                border.width: 0.5
                border.color: Colors.wash(0.08)
                Repeater {
                    model: rules.tiles
                    delegate: Item {
                        id: slot
                        required property otherHarnessesTileValue modelData
                        x: (stack.width - modelData.size) / 2 + modelData.x
                        y: (stack.height - modelData.size) / 2 + modelData.y
                        width: modelData.size
                        height: modelData.size
                        // Overlapping tiles part by a faint shadow under each.
                        CardShadow {
                            visible: slot.modelData.shadow
                            x: -2
                            y: -2
                            width: slot.width + 4
                            height: slot.height + 4
                            card: Qt.rect(2, 2, slot.width, slot.height)
                            radius: slot.width / 4
                            blur: 0.8
                            color: Colors.shade(0.22)
                            offset: Qt.point(0, 0.3)
                        }
                        HarnessTile {
                            anchors.fill: parent
                            size: slot.modelData.size
                            harness: slot.modelData.tile
                            name: slot.modelData.name
                        }
                    }
                }
                Rectangle {
                    visible: rules.badge !== ""
                    x: (stack.width - 12) / 2 + 7.5
                    y: (stack.height - 12) / 2 + 7.5
                    width: 12
                    height: 12
                    radius: Metrics.barRadius
                    color: Colors.wash(0.14)
                    PlainText {
                        anchors.centerIn: parent
                        text: rules.badge
                        // 6.5 points: sizes come in whole pixels.
                        font.pixelSize: Metrics.bodySize
                        scale: 0.5
                        font.weight: Font.Bold
                        color: Colors.wash(0.85)
                        elide: Text.ElideNone
                    }
                }
            }
            Column {
                id: texts
                x: 45
                anchors.verticalCenter: parent.verticalCenter
                width: total.x - x - 4
                spacing: Metrics.textSpacing
                PlainText {
                    width: parent.width
                    text: "Other AI usage"
                    font.pixelSize: Metrics.labelSize
                    font.weight: Font.Medium
                }
                PlainText {
                    width: parent.width
                    lines: 2
                    text: rules.names
                    font.pixelSize: Metrics.captionSize
                    color: group.muted
                }
            }
            PlainText {
                id: total
                x: chevron.x - 9 - width
                anchors.verticalCenter: parent.verticalCenter
                text: rules.total
                font.pixelSize: Metrics.labelSize
                font.weight: Font.Medium
            }
            Symbol {
                id: chevron
                x: header.width - width
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "chevron.down"
                pointSize: 10
                color: group.muted
                rotation: rules.expanded ? -180 : 0
            }
        }
    }
    Item {
        width: group.width
        height: 8
    }
    // A column, not a list view: a list sized to its content lays rows out by estimated
    // heights and culls those past its first guess.
    Column {
        id: openRows
        width: group.width
        // The rows come in together from 4 points higher and fade, each where it ends: a move of
        // each row on its own starts where the column put it before the rows above it had their
        // height, over its neighbour.
        readonly property bool shown: rows.count > 0
        onShownChanged: if (shown) arrival.restart()
        transform: Translate {
            id: lift
        }
        ParallelAnimation {
            id: arrival
            NumberAnimation { target: openRows; property: "opacity"; from: 0; to: 1; duration: 200 }
            NumberAnimation { target: lift; property: "y"; from: -4; to: 0; duration: 200 }
        }
        Repeater {
            id: rows
            model: rules.openRows
            delegate: SpendRowView {
                required key
                required property bool harness
                width: group.width
                body: group.body
                isHarness: harness
            }
        }
    }
}
