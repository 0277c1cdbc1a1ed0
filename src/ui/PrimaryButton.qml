import QtQuick
import Corvane.UI

// The light main action of a page: the window's Enter action, with a drawn Enter-key hint while
// it can be pressed; a spinner takes the hint's place while its work runs. No hover effect.
Item {
    id: button
    property string title
    property bool busy: false
    // Show the hint even while the button is disabled.
    property bool alwaysHint: false
    // Enter presses it while it is live and shown; pages turn it off while they leave.
    property bool answersEnter: true
    signal activated()

    readonly property bool live: enabled && !busy
    implicitHeight: Metrics.buttonHeight
    implicitWidth: row.implicitWidth + 32

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: live ? "Enter" : ""
    Accessible.onPressAction: if (button.live) button.activated()

    PressStyle {
        anchors.fill: parent
        pressed: area.pressed
        Rectangle {
            anchors.fill: parent
            radius: Metrics.buttonRadius
            color: button.live ? Colors.glassInk : Colors.muted
            border.width: Metrics.hairline
            border.color: Colors.wash(0.1)
        }
        Row {
            id: row
            anchors.centerIn: parent
            spacing: Metrics.groupSpacing
            ActivityIndicator {
                visible: button.busy
                color: Colors.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            PlainText {
                text: button.title
                font: Typeface.pelm(Metrics.pageTextSize, Font.DemiBold)
                color: Colors.ink
                elide: Text.ElideMiddle
                width: Math.min(implicitWidth, button.width - 32
                                - (hint.visible ? hint.width + 8 : 0)
                                - (button.busy ? 24 : 0))
                anchors.verticalCenter: parent.verticalCenter
            }
            KeyBadge {
                id: hint
                visible: !button.busy && (button.enabled || button.alwaysHint)
                ink: Colors.ink
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.live
        onClicked: button.activated()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: button.live && button.visible && button.answersEnter
        onActivated: button.activated()
    }
}
