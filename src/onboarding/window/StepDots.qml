import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The step progress: four capsules, the current one long and yellow, those before it brighter
// than those after it.
Row {
    id: dots
    property int current: 0
    spacing: 6
    height: 6
    Repeater {
        model: 4
        Rectangle {
            required property int index
            height: 6
            radius: 3
            width: index === dots.current ? 22 : 6
            color: index === dots.current ? Colors.pelmYellow
                 : index < dots.current ? Colors.wash(0.45) : Colors.wash(0.14)
            Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        }
    }
}
