import QtQuick
import Corvane.UI

// Fades its content out towards the edges that have a depth, with a real alpha mask: what lies
// behind shows through. The software renderer runs no shaders; there a ramp of the card surface
// is laid over the edges instead, which looks the same on the kit's solid surfaces.
Item {
    id: root
    property real fadeTop: 0
    property real fadeLeft: 0
    property real fadeRight: 0
    default property alias content: holder.data
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software
    readonly property bool fades: fadeTop > 0 || fadeLeft > 0 || fadeRight > 0

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.masks && root.fades
        layer.effect: ShaderEffect {
            readonly property real fadeTop: root.fadeTop / Math.max(1, root.height)
            readonly property real fadeLeft: root.fadeLeft / Math.max(1, root.width)
            readonly property real fadeRight: root.fadeRight / Math.max(1, root.width)
            fragmentShader: "qrc:/ui/FadeMask.frag.qsb"
        }
    }

    component Ramp: Rectangle {
        id: ramp
        property bool horizontal: false
        property bool towardsEnd: false
        visible: !root.masks && (horizontal ? width : height) > 0
        gradient: Gradient {
            orientation: ramp.horizontal ? Gradient.Horizontal : Gradient.Vertical
            GradientStop {
                position: 0
                color: Colors.alpha(Colors.menuBackground, ramp.towardsEnd ? 0 : 1)
            }
            GradientStop {
                position: 1
                color: Colors.alpha(Colors.menuBackground, ramp.towardsEnd ? 1 : 0)
            }
        }
    }
    Ramp {
        width: root.width
        height: root.fadeTop
    }
    Ramp {
        horizontal: true
        width: root.fadeLeft
        height: root.height
    }
    Ramp {
        horizontal: true
        towardsEnd: true
        x: root.width - width
        width: root.fadeRight
        height: root.height
    }
}
