import QtQuick
import Corvane.Onboarding

// The prompt's dark rounded surface with a faint edge, for the popover and the note alike.
Rectangle {
    id: surface
    required property LoginPromptModel prompt
    implicitWidth: view.implicitWidth
    implicitHeight: view.implicitHeight
    radius: 14
    color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.1)

    LoginPromptView {
        id: view
        anchors.fill: parent
        prompt: surface.prompt
    }
}
