import QtQuick

// A small indeterminate spinner: twelve fading spokes turning once a second.
Item {
    id: spinner
    property color color: "white"
    implicitWidth: 16
    implicitHeight: 16

    Repeater {
        model: 12
        Rectangle {
            required property int index
            x: spinner.width / 2 - width / 2
            width: spinner.width * 0.1
            height: spinner.height * 0.28
            radius: width / 2
            color: spinner.color
            opacity: 0.15 + 0.85 * (12 - index) / 12
            transform: Rotation {
                origin.x: width / 2
                origin.y: spinner.height / 2
                angle: -index * 30
            }
        }
    }
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.visible
    }
}
