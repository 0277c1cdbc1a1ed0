import QtQuick
import Corvane.UI

// The Enter key's hint on a primary button: the arrow in a small rounded key.
Item {
    id: badge
    property color ink: Colors.ink
    implicitWidth: 26
    implicitHeight: 21
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: Metrics.badgeRadius
        color: Colors.alpha(badge.ink, 0.07)
        border.width: Metrics.hairline
        border.color: Colors.alpha(badge.ink, 0.16)
    }
    ReturnGlyph {
        anchors.centerIn: parent
        width: 11
        height: 10
        color: Colors.alpha(badge.ink, 0.62)
    }
}
