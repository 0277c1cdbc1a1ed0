import QtQuick
import Corvane.UI

// Loading bars of the sizes the panel uses, all in step.
Column {
    property var fixture: ({})
    readonly property var dump: ({ opacity: bars.itemAt(0) ? bars.itemAt(0).opacityNow() : 0 })
    padding: 12
    spacing: 8
    Repeater {
        id: bars
        model: [[60, 12], [120, 7], [44, 22]]
        LoadingBarItem {
            required property var modelData
            width: modelData[0]
            height: modelData[1]
        }
    }
}
