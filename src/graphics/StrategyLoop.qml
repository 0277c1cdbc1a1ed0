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
        Text {
            text: parent.name
            textFormat: Text.PlainText
            font: Typeface.pelm(13, Font.Medium)
            color: Colors.glassInk
            opacity: 0.92
        }
        Text {
            text: parent.summary
            textFormat: Text.PlainText
            font: Typeface.pelm(11)
            color: Colors.faint
        }
    }

    // A 1-point line inside a rounded rectangle.
    component Border: Rectangle {
        anchors.fill: parent
        color: Colors.transparent
        border.width: 1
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
            radius: 12
            color: Colors.glassRaised
        }
        Item {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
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
            radius: 12
            border.color: Colors.glassLineStrong
        }
        Border {
            radius: 12
            border.color: Colors.pelmYellow
            opacity: 0.08 + 0.3 * chip.c.heat
        }
    }

    component Card: Item {
        id: card
        property var c
        x: c.x - c.width / 2
        y: c.y - c.height / 2 - c.lift
        width: c.width
        height: c.height
        opacity: c.opacity
        scale: c.scale

        Rectangle {
            anchors.fill: parent
            radius: 9
            color: Colors.glassRaised
            opacity: card.c.picked ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
        }
        Item {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            opacity: card.c.contentOpacity
            Row {
                id: left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                width: Math.max(0, parent.width - right.width - 6)
                Text {
                    width: Math.min(implicitWidth, left.width)
                    text: card.c.model
                    textFormat: Text.PlainText
                    font: Typeface.pelm(12, Font.Medium)
                    fontSizeMode: card.c.canShrink ? Text.HorizontalFit : Text.FixedSize
                    minimumPixelSize: 7
                    // A name too long even at the smallest size ends in an ellipsis.
                    elide: Text.ElideRight
                    color: Colors.glassInk
                    opacity: card.c.modelOpacity
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
                Text {
                    visible: card.c.showDetail
                    text: card.c.detail
                    textFormat: Text.PlainText
                    font: Typeface.pelm(12, Font.Medium)
                    elide: Text.ElideRight
                    color: Colors.faint
                    opacity: card.c.detailOpacity
                    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
            }
            // The reading cross-fades whenever it changes.
            Item {
                id: right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                // The shown reading's width: the one fading out leaves the model name its room.
                width: shownText.implicitWidth
                height: shownText.implicitHeight
                property string text: card.c.right
                onTextChanged: {
                    leavingText.text = shownText.text
                    leavingText.color = shownText.color
                    fade.restart()
                }
                Text {
                    id: leavingText
                    anchors.right: parent.right
                    textFormat: Text.PlainText
                    font: Typeface.pelm(11, Font.Medium)
                    opacity: 0
                }
                Text {
                    id: shownText
                    anchors.right: parent.right
                    text: right.text
                    textFormat: Text.PlainText
                    font: Typeface.pelm(11, Font.Medium)
                    color: card.c.rightColor
                    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.OutCubic } }
                }
                ParallelAnimation {
                    id: fade
                    NumberAnimation { target: shownText; property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.OutCubic }
                    NumberAnimation { target: leavingText; property: "opacity"; from: 1; to: 0; duration: 120; easing.type: Easing.OutCubic }
                }
            }
        }
        Border {
            radius: 9
            border.color: card.c.lineColor
            Behavior on border.color { ColorAnimation { duration: 300; easing.type: Easing.OutCubic } }
        }
        Border {
            radius: 9
            border.color: Colors.pelmYellow
            opacity: Math.min(1, card.c.heatOpacity)
        }
    }

    Card { c: model.upper }
    Card { c: model.lower }

    Item {
        readonly property var a: model.alternative
        visible: a.shown
        x: a.x - a.width / 2
        y: a.y - a.height / 2
        width: a.width
        height: a.height
        opacity: a.opacity
        scale: a.scale
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: parent.a.model
            textFormat: Text.PlainText
            font: Typeface.pelm(12, Font.Medium)
            color: Colors.glassInk
            opacity: 0.45
        }
        Text {
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: parent.a.reading
            textFormat: Text.PlainText
            font: Typeface.pelm(11, Font.Medium)
            color: Colors.faint
            opacity: 0.7
        }
        Border {
            radius: 9
            border.color: Colors.glassLine
        }
    }
}
