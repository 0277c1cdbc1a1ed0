import QtQuick
import Corvane.UI
import Corvane.Graphics

// Three dots after a heading, waving from the first to the third while `active`.
Row {
    id: dots
    property bool active: true
    spacing: 1
    Accessible.ignored: true

    RouteTimeline { id: timeline; visible: dots.active }

    Repeater {
        model: 3
        PlainText {
            readonly property real g: (Math.sin(5 * timeline.now - 0.9 * index) + 1) / 2
            anchors.verticalCenter: parent.verticalCenter
            text: "."
            font: Typeface.pelm(Metrics.titleSize, Font.Medium)
            color: Colors.glassHeading
            opacity: dots.active ? 0.25 + 0.75 * g : 0
            transform: Translate { y: dots.active ? -2 * g : 0 }
        }
    }
}
