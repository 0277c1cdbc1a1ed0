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
            required property var modelData
            Rectangle {
                x: modelData.x - 0.5
                width: 1
                height: 3
                color: Colors.wash(0.22)
            }
            PlainText {
                x: modelData.x - implicitWidth / 2
                y: 12 - implicitHeight / 2
                text: modelData.label
                font.pixelSize: 10
                color: Colors.mutedText
                elide: Text.ElideNone
            }
        }
    }
}
