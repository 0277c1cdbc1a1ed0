import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The round state badge in a connector tile's corner: a symbol on a coloured disc, or a spinner,
// inside a 2-point ring of the window's black.
Item {
    id: disc
    property var badge: ({ kind: "none" })
    readonly property string kind: disc.badge ? disc.badge.kind : "none"
    width: 20
    height: 20
    visible: kind !== "none"
    scale: visible ? 1 : 0.5
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: disc.badge.colours === "onYellow" ? Colors.pelmYellow
             : disc.badge.colours === "onLine" ? Colors.glassLineStrong : Colors.glassButtonFill
        border.width: 2
        border.color: Colors.windowBlack
    }
    Symbol {
        anchors.fill: parent
        pointSize: 9
        visible: disc.kind === "symbol"
        name: disc.badge.symbol || ""
        color: disc.badge.colours === "onYellow" ? Colors.ink
             : disc.badge.colours === "onLine" ? Colors.text : Colors.muted
    }
    ActivityIndicator {
        visible: disc.kind === "spinner"
        anchors.centerIn: parent
        width: 10
        height: 10
        color: Colors.muted
    }
}
