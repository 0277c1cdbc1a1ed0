import QtQuick
import "qrc:/ui"
import Corvane.UI
import Corvane.Charts

// The row of day labels under a history plot, 20 points high: a short tick and the label
// under each labelled day.
Item {
    id: axis
    property var dates: []
    implicitHeight: 20

    HistoryAxisRules {
        id: rules
        dates: axis.dates
        width: axis.width
    }
    Repeater {
        model: rules.ticks
        Item {
            required property var modelData
            Rectangle {
                x: modelData.x - 0.5
                width: 1
                height: 3
                color: Colors.wash(0.22)
            }
            PlainText {
                // Centred under its tick, kept inside the plot's width.
                x: Math.max(0, Math.min(modelData.x - implicitWidth / 2, axis.width - implicitWidth))
                y: 12 - implicitHeight / 2
                text: modelData.label
                font.pixelSize: 10
                color: Colors.mutedText
                elide: Text.ElideNone
            }
        }
    }
}
