import QtQuick

// The press feedback of the onboarding's buttons, tiles and choices: while pressed the face is
// drawn at 0.8 opacity and 0.985 scale about its centre, easing out over 0.08 s each way.
Item {
    id: press
    property bool pressed: false
    default property alias content: face.data

    Item {
        id: face
        anchors.fill: parent
        opacity: press.pressed ? 0.8 : 1
        scale: press.pressed ? 0.985 : 1
        Behavior on opacity { NumberAnimation { duration: 80; easing.type: Easing.OutQuad } }
        Behavior on scale { NumberAnimation { duration: 80; easing.type: Easing.OutQuad } }
    }
}
