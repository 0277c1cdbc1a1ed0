import QtQuick
import Corvane.UI
import Corvane.Graphics

// Two figures under the routing illustration that run up while it plays: what the strategy on
// show would have tracked, saved or rescued since the page started. Made up; hidden from
// assistive technology.
Row {
    id: tally
    property var driver
    property var scene
    spacing: 24
    Accessible.ignored: true

    RouteTimeline { id: timeline }
    SpendTallyModel {
        id: model
        driver: tally.driver
        scene: tally.scene
        now: timeline.now
    }
    opacity: model.opacity

    component Figure: Column {
        property string value
        property string label
        property color ink
        width: Math.max(140, implicitWidth)
        spacing: Metrics.tightSpacing
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.value
            font: Typeface.pelm(Metrics.titleSize, Font.Medium)
            color: parent.ink
        }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.label
            font: Typeface.pelm(Metrics.labelSize, Font.Medium)
            color: Colors.faint
        }
    }

    Figure { value: model.leftValue; label: model.leftLabel; ink: model.leftColor }
    Figure { value: model.rightValue; label: model.rightLabel; ink: model.rightColor }
}
