import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The prompt's dark rounded surface with a faint edge, for the popover and the note alike.
Rectangle {
    id: surface
    required property LoginPromptModel prompt
    implicitWidth: view.implicitWidth
    implicitHeight: view.implicitHeight
    radius: 14
    color: Colors.menuBackground
    border.width: 1
    border.color: Colors.wash(0.1)

    LoginPrompt {
        id: view
        anchors.fill: parent
        prompt: surface.prompt
    }
}
