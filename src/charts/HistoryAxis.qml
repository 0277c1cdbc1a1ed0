import QtQuick
import Corvane.UI
import Corvane.Charts

// The row of day labels under a history plot, 20 points high: a short tick and the label
// under each labelled day.
Item {
    id: axis
    property var dates: []
    implicitHeight: 20

    HistoryAxisModel {
        id: rules
        dates: axis.dates
        width: axis.width
    }
    Repeater {
        model: rules.ticks
        Item {
            id: tick
            required property historyAxisTick modelData
            Rectangle {
                x: tick.modelData.x - 0.5
                width: 1
                height: 3
                color: Colors.wash(0.22)
            }
            PlainText {
                // Centred under its tick, kept inside the plot's width.
                x: Math.max(0, Math.min(tick.modelData.x - implicitWidth / 2, axis.width - implicitWidth))
                y: 12 - implicitHeight / 2
                text: tick.modelData.label
                font.pixelSize: Metrics.captionSize
                color: Colors.mutedText
                elide: Text.ElideNone
            }
        }
    }
}
