import QtQuick
import Corvane.UI

// The edge-to-edge rule of the panel and its cards: reaches `bleed` past each side of the
// column that holds it, with 4 points above and below.
Item {
    property real bleed: 0
    width: parent ? parent.width : 0
    implicitHeight: 9
    Rectangle {
        x: -parent.bleed
        y: 4
        width: parent.width + 2 * parent.bleed
        height: 1
        // The standard divider with white 0.12 over it, all at 0.6.
        color: Colors.wash(0.125)
    }
}
