import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The round state badge in a connector tile's corner: a symbol on a coloured disc, or a spinner,
// inside a 2-point ring of the window's black.
Item {
    id: disc
    property var badge: ({ kind: ConnectorBadge.None, colours: ConnectorBadge.OnButtonFill })
    readonly property int kind: !disc.badge ? ConnectorBadge.None : disc.badge.kind
    readonly property int colours: !disc.badge ? ConnectorBadge.OnButtonFill : disc.badge.colours
    width: 20
    height: 20
    visible: kind !== ConnectorBadge.None
    scale: visible ? 1 : 0.5
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: disc.colours === ConnectorBadge.OnYellow ? Colors.pelmYellow
             : disc.colours === ConnectorBadge.OnLine ? Colors.glassLineStrong : Colors.glassButtonFill
        border.width: 2
        border.color: Colors.windowBlack
    }
    Symbol {
        anchors.fill: parent
        pointSize: 9
        visible: disc.kind === ConnectorBadge.Symbol
        name: disc.badge.symbol || ""
        color: disc.colours === ConnectorBadge.OnYellow ? Colors.ink
             : disc.colours === ConnectorBadge.OnLine ? Colors.text : Colors.muted
    }
    ActivityIndicator {
        visible: disc.kind === ConnectorBadge.Spinner
        anchors.centerIn: parent
        width: 10
        height: 10
        color: Colors.muted
    }
}
