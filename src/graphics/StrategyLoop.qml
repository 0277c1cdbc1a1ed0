import QtQuick
import Corvane.UI
import Corvane.Graphics

// The strategy chip and the destination cards over a route field of the same scene, redrawn on
// every frame so they light up, fade and move with its lines and packets. With a focus (a
// RouteFocus) it holds that strategy's words; without, it shows the routing table in turn.
// Decorative: it takes no clicks.
Item {
    id: loop
    property var scene
    property var focusOn: undefined
    property rect strategyRect: Qt.rect(355, 0, 230, 58)
    property rect destinationRect: Qt.rect(660, 0, 240, 36)

    enabled: false
    Accessible.ignored: true

    RouteTimeline { id: timeline }
    StrategyLoopModel {
        id: model
        scene: loop.scene
        focus: loop.focusOn
        strategyRect: loop.strategyRect
        destinationRect: loop.destinationRect
        now: timeline.now
    }

    component Words: Column {
        property string name
        property string summary
        spacing: 3
        PlainText {
            text: parent.name
            font: Typeface.pelm(Metrics.bodySize, Font.Medium)
            color: Colors.glassInk
            opacity: 0.92
        }
        PlainText {
            text: parent.summary
            font: Typeface.pelm(Metrics.detailSize)
            color: Colors.faint
        }
    }

    // A 1-point line inside a rounded rectangle.
    component Border: Rectangle {
        anchors.fill: parent
        color: Colors.transparent
        border.width: Metrics.hairline
    }

    Item {
        id: chip
        readonly property var c: model.chip
        x: c.x - c.width / 2
        y: c.y - c.height / 2
        width: c.width
        height: c.height

        Rectangle {
            anchors.fill: parent
            radius: Metrics.buttonRadius
            color: Colors.glassRaised
        }
        Item {
            anchors.fill: parent
            anchors.leftMargin: Metrics.rowInset
            anchors.rightMargin: Metrics.rowInset
            clip: true
            PelmMarkItem {
                id: mark
                x: 0
                y: 16
                width: 11
                height: 9.4
                color: Colors.pelmYellow
                opacity: 0.9
            }
            Item {
                id: wordsBox
                x: mark.width + 9
                width: parent.width - x
                height: chip.height
                clip: true
                Words {
                    id: previous
                    visible: chip.c.rolling
                    name: chip.c.previousName
                    summary: chip.c.previousSummary
                    y: (wordsBox.height - height) / 2 + chip.c.previousShift
                    transform: Scale { yScale: chip.c.previousScale; origin.y: 0 }
                }
                Words {
                    id: current
                    name: chip.c.name
                    summary: chip.c.summary
                    y: (wordsBox.height - height) / 2 + chip.c.wordsShift
                    transform: Scale { yScale: chip.c.wordsScale; origin.y: current.height }
                }
            }
        }
        Border {
            radius: Metrics.buttonRadius
            border.color: Colors.glassLineStrong
        }
        Border {
            radius: Metrics.buttonRadius
            border.color: Colors.pelmYellow
            opacity: 0.08 + 0.3 * model.chipHeat
        }
    }

    // One text fading in over another fading out.
    component Fade: ParallelAnimation {
        property Item coming
        property Item leaving
        NumberAnimation { target: coming; property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.OutCubic }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.OutCubic }
    }

    component Card: Item {
        id: card
        property var c
        property string reading
        property real heat
        x: c.x - c.width / 2
        y: c.y - c.height / 2 - c.lift
        width: c.width
        height: c.height
        opacity: c.opacity
        scale: c.scale

        Rectangle {
            anchors.fill: parent
            radius: Metrics.pillRadius
            color: Colors.glassRaised
            opacity: card.c.picked ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
        }
        Item {
            anchors.fill: parent
            anchors.leftMargin: Metrics.cardPadding
            anchors.rightMargin: Metrics.cardPadding
            opacity: card.c.contentOpacity
            Row {
                id: left
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.itemSpacing
                width: Math.max(0, parent.width - right.width - 6)
                PlainText {
                    width: Math.min(implicitWidth, left.width)
                    text: card.c.model
                    font: Typeface.pelm(Metrics.labelSize, Font.Medium)
                    fontSizeMode: card.c.canShrink ? Text.HorizontalFit : Text.FixedSize
                    minimumPixelSize: 7
                    // A name too long even at the smallest size ends in an ellipsis.
                    elide: Text.ElideRight
                    color: Colors.glassInk
                    opacity: card.c.modelOpacity
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
                PlainText {
                    visible: card.c.showDetail
                    text: card.c.detail
                    font: Typeface.pelm(Metrics.labelSize, Font.Medium)
                    elide: Text.ElideRight
                    color: Colors.faint
                    opacity: card.c.detailOpacity
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
            }
            // The reading cross-fades whenever it changes. Its two texts take turns: the new
            // reading goes into the one that faded out, and the one shown keeps its words and
            // colour as it fades, so that a change lays out only the new words.
            Item {
                id: right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                property string text: card.reading
                // Which of the two shows the reading.
                property bool second: false
                // The reading's colour, easing to each new one, which the shown text takes; the
                // leaving one keeps the colour it had as it left.
                property color ink: card.c.rightColor
                Behavior on ink { ColorAnimation { duration: 300; easing.type: Easing.OutCubic } }
                property color held
                // The shown reading's width: the one fading out leaves the model name its room.
                width: (second ? readingB : readingA).implicitWidth
                height: (second ? readingB : readingA).implicitHeight
                Component.onCompleted: readingA.text = text
                onTextChanged: {
                    held = ink
                    const fade = second ? toA : toB
                    toA.stop()
                    toB.stop()
                    if (second)
                        readingA.text = text
                    else
                        readingB.text = text
                    second = !second
                    fade.restart()
                }
                PlainText {
                    id: readingA
                    objectName: "reading"
                    anchors.right: parent.right
                    font: Typeface.pelm(Metrics.detailSize, Font.Medium)
                    color: right.second ? right.held : right.ink
                }
                PlainText {
                    id: readingB
                    objectName: "reading"
                    anchors.right: parent.right
                    font: Typeface.pelm(Metrics.detailSize, Font.Medium)
                    color: right.second ? right.ink : right.held
                    opacity: 0
                }
                Fade { id: toA; coming: readingA; leaving: readingB }
                Fade { id: toB; coming: readingB; leaving: readingA }
            }
        }
        Border {
            radius: Metrics.pillRadius
            border.color: card.c.lineColor
            Behavior on border.color { ColorAnimation { duration: 300; easing.type: Easing.OutCubic } }
        }
        Border {
            radius: Metrics.pillRadius
            border.color: Colors.pelmYellow
            opacity: Math.min(1, card.heat)
        }
    }

    Card { c: model.upper; reading: model.upperReading; heat: model.upperHeat }
    Card { c: model.lower; reading: model.lowerReading; heat: model.lowerHeat }

    Item {
        readonly property var a: model.alternative
        visible: a.shown
        x: a.x - a.width / 2
        y: a.y - a.height / 2
        width: a.width
        height: a.height
        opacity: a.opacity
        scale: a.scale
        PlainText {
            anchors.left: parent.left
            anchors.leftMargin: Metrics.cardPadding
            anchors.verticalCenter: parent.verticalCenter
            text: parent.a.model
            font: Typeface.pelm(Metrics.labelSize, Font.Medium)
            color: Colors.glassInk
            opacity: 0.45
        }
        PlainText {
            anchors.right: parent.right
            anchors.rightMargin: Metrics.cardPadding
            anchors.verticalCenter: parent.verticalCenter
            text: parent.a.reading
            font: Typeface.pelm(Metrics.detailSize, Font.Medium)
            color: Colors.faint
            opacity: 0.7
        }
        Border {
            radius: Metrics.pillRadius
            border.color: Colors.glassLine
        }
    }
}
