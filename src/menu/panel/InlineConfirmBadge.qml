import QtQuick
import Corvane.UI

// A small square confirmation button: a glyph on a faint rounded square, in the accent colour
// when it is the suggested choice. Its label is what a screen reader says.
HoverButton {
    id: badge
    property string symbol
    property string label
    property bool highlighted: false
    signal action

    horizontalInset: 0
    radius: Metrics.badgeRadius
    implicitWidth: 24
    implicitHeight: 24
    Accessible.name: label
    toolTip: label
    onClicked: badge.action()

    Rectangle {
        width: 24
        height: 24
        radius: Metrics.badgeRadius
        color: Colors.wash(0.06)
        Symbol {
            anchors.fill: parent
            name: badge.symbol
            pointSize: 10
            color: badge.highlighted ? Colors.corvaneAccent
                                     : Colors.mutedText
        }
    }
}
