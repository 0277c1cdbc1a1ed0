import QtQuick
import Corvane.UI
import QtQuick.Window

// The title-less window's own close and minimise buttons at its top left, shown after the
// intro.
Row {
    id: buttons
    x: 14
    y: 14
    spacing: 8
    opacity: visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    component Light: Rectangle {
        id: light
        property string name
        signal activated()
        width: 12
        height: 12
        radius: 6
        color: area.containsMouse ? Colors.wash(0.45) : Colors.wash(0.22)
        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.onPressAction: light.activated()
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: light.activated()
        }
    }
    Light {
        objectName: "closeButton"
        name: "Close"
        onActivated: buttons.Window.window.close()
    }
    Light {
        name: "Minimize"
        onActivated: buttons.Window.window.showMinimized()
    }
}
