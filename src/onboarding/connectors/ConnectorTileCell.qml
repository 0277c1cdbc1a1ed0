import QtQuick
import QtQuick.Controls
import Corvane.UI
import Corvane.Onboarding

// One connector of the catalog: its logo with a state badge, an optional release badge, and its
// title. Connected connectors show in full colour, the others dimmed; one that can be clicked
// brightens under the pointer. Tiles fly in with a spring, in a wave across the grid.
Item {
    id: cell
    property var tile: ({})
    property bool reduceMotion: false
    property bool shown: false
    // What the tip must not cover.
    property Item keepClear: null
    readonly property bool hovered: area.containsMouse
    readonly property var badge: hovered ? tile.over : tile.away
    signal toggled(string key)

    width: 96
    height: 104
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.86
    transform: Translate { y: cell.shown ? 0 : 8; Behavior on y { SpringAnimation { spring: 3.2; damping: 0.35 } } }
    Behavior on opacity { enabled: !cell.reduceMotion; SpringAnimation { spring: 3.2; damping: 0.35; epsilon: 0.01 } }
    Behavior on scale { enabled: !cell.reduceMotion; SpringAnimation { spring: 3.2; damping: 0.35; epsilon: 0.005 } }

    Timer {
        id: entrance
        interval: cell.tile.delay || 0
        onTriggered: cell.shown = true
    }
    Component.onCompleted: {
        if (cell.reduceMotion)
            cell.shown = true
        else
            entrance.start()
    }

    Accessible.role: Accessible.Button
    Accessible.name: tile.label || ""
    Accessible.description: (tile.tooltip || "") + (tile.hint ? " " + tile.hint : "")
    Accessible.onPressAction: if (cell.tile.clickable) cell.toggled(cell.tile.key)

    PressStyle {
        anchors.fill: parent
        pressed: area.pressed && cell.tile.clickable
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Item {
                width: 78
                height: 78
                anchors.horizontalCenter: parent.horizontalCenter
                ConnectorLogo {
                    anchors.fill: parent
                    address: cell.tile.logo || ""
                    title: cell.tile.title || ""
                    letterColor: Colors.wordmarkInk
                    saturation: cell.hovered ? cell.tile.saturationOver : cell.tile.saturation
                    opacity: cell.hovered ? cell.tile.opacityOver : cell.tile.opacity
                    scale: cell.hovered ? cell.tile.scaleOver : 1
                    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutBack } }
                    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                }
                TileBadge {
                    x: parent.width - width + 5
                    y: parent.height - height + 5
                    badge: cell.badge
                }
                ReleaseBadge {
                    visible: (cell.tile.release || "").length > 0
                    label: cell.tile.release || ""
                    x: parent.width - width + 6
                    y: -6
                    opacity: cell.hovered ? cell.tile.opacityOver : cell.tile.opacity
                }
            }
            PlainText {
                width: 96
                horizontalAlignment: Text.AlignHCenter
                text: cell.tile.title || ""
                font: Typeface.pelm(Metrics.labelSize, Font.Medium)
                color: cell.tile.lit ? Colors.glassInk : Colors.muted
                Behavior on color { ColorAnimation { duration: 150 } }
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: cell.tile.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (cell.tile.clickable) cell.toggled(cell.tile.key)
    }
    HelpTip {
        text: cell.tile.tooltip || ""
        hovered: area.containsMouse
        keepClear: cell.keepClear
    }
}
