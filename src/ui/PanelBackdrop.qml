import QtQuick
import Corvane.UI

// Behind a child panel's content: the card surface and a faint inner border.
Item {
    PanelSurface {
        anchors.fill: parent
        radius: Metrics.cardRadius
    }
    Rectangle {
        anchors.fill: parent
        radius: Metrics.cardRadius
        color: Colors.transparent
        border.color: Colors.wash(0.1)
        border.width: 1
    }
}
