import QtQuick
import Corvane.UI

// The hover button's highlight in its states: resting, selected, hovered, hovered and selected,
// pressed.
Column {
    id: view
    property var fixture: ({})
    readonly property var states: [[false, false, false, "resting"], [false, false, true, "selected"],
                                   [false, true, false, "hovered"], [false, true, true, "hovered, selected"],
                                   [true, true, false, "pressed"]]
    readonly property var dump: states.map(s => ({ state: s[3], fill: HoverKit.fillOpacity(s[0], s[1], s[2]) }))
    padding: 12
    spacing: 4
    Repeater {
        model: view.states
        Item {
            required property var modelData
            width: 200
            height: 28
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "white"
                opacity: HoverKit.fillOpacity(modelData[0], modelData[1], modelData[2])
            }
            PlainText { x: 10; anchors.verticalCenter: parent.verticalCenter; text: modelData[3] }
        }
    }
}
