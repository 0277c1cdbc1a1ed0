import QtQuick
import Corvane.UI

// Fades its content out over its top `fadeTop` points with a real alpha mask: what lies behind
// shows through. The software renderer runs no shaders; there a ramp of the card surface is laid
// over the edge instead, which looks the same on the kit's solid surfaces; `radius` rounds it
// with the corners of a card whose top edge it takes.
Item {
    id: root
    property real fadeTop: 0
    property real radius: 0
    default property alias content: holder.data
    readonly property bool masks: GraphicsInfo.api !== GraphicsInfo.Software

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: root.masks && root.fadeTop > 0
        layer.effect: ShaderEffect {
            readonly property real fadeTop: root.fadeTop / Math.max(1, root.height)
            fragmentShader: "qrc:/ui/FadeMask.frag.qsb"
        }
    }
    Rectangle {
        visible: !root.masks && height > 0
        width: root.width
        height: root.fadeTop
        radius: root.radius
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Colors.menuBackground
            }
            GradientStop {
                position: 1
                color: Colors.alpha(Colors.menuBackground, 0)
            }
        }
    }
}
