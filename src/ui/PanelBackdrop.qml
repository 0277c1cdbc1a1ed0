import QtQuick
import Corvane.UI

// Behind a child panel's content: the card surface (radius 10) and a faint inner border.
Item {
    PanelSurface {
        anchors.fill: parent
        radius: 10
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.1)
        border.width: 1
    }
}
