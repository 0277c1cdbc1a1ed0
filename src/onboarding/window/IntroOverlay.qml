import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The intro over the first page: a field of the brand yellow with the wordmark rising into its
// middle, a status line while the flow is still starting up, then a wipe from left to right
// that uncovers the page. Each display frame reads the intro's state from the flow model.
Item {
    id: overlay
    required property OnboardingCanvasModel canvas
    property var frame: canvas.introFrame()
    readonly property bool reduced: canvas.reduceMotion
    readonly property real rise: Math.min(frame.reveal, 1 - frame.waiting)
    readonly property real glyphHeight: canvas.introGlyphSize.height
    readonly property point glyphAt: canvas.introGlyphOrigin(Qt.point(width / 2, height / 2))
    readonly property real wipe: frame.wipe

    function clamp(v) { return v > 0 ? Math.min(v, 1) : 0 }

    Accessible.role: Accessible.Graphic
    Accessible.name: "Pelm"

    FrameAnimation {
        running: true
        onTriggered: overlay.frame = overlay.canvas.introFrame()
    }

    // What the field still covers: the part right of the wipe (all of it under reduced motion).
    Item {
        id: mask
        x: overlay.reduced ? 0 : overlay.width * overlay.clamp(overlay.wipe)
        width: overlay.width - x
        y: -80
        height: overlay.height + 80
        clip: true

        Item {
            x: -mask.x
            width: overlay.width
            height: mask.height

            Rectangle {
                anchors.fill: parent
                color: Colors.pelmYellow
                opacity: overlay.reduced ? 1 - overlay.wipe : 1
            }
            Item {
                x: overlay.glyphAt.x
                y: overlay.glyphAt.y + 80
                width: overlay.canvas.introGlyphSize.width
                height: overlay.glyphHeight
                clip: true
                opacity: (1 - overlay.clamp(overlay.frame.waiting / 0.4)) * overlay.frame.wordmarkOpacity
                IntroGlyph {
                    anchors.fill: parent
                    rise: overlay.rise
                    blur: (1 - overlay.rise) * 7
                    color: Colors.wordmarkInk
                }
                IntroGlyph {
                    anchors.fill: parent
                    rise: overlay.rise
                    fadesDown: true
                    visible: overlay.rise < 1
                    color: Colors.wordmarkInk
                }
                IntroGlyph {
                    anchors.fill: parent
                    rise: 1
                    visible: overlay.rise >= 1
                    color: Colors.wordmarkInk
                }
            }
            Item {
                readonly property real u: overlay.clamp((overlay.frame.waiting - 0.4) / 0.6)
                visible: overlay.frame.waiting > 0
                x: overlay.width / 2 - 130
                y: overlay.height / 2 + 80 - 22
                width: 260
                height: 44
                clip: true
                opacity: overlay.reduced ? u : Math.min(3 * u, 1)
                Text {
                    objectName: "introStatus"
                    width: 260
                    height: 44
                    y: overlay.reduced ? 0 : (1 - parent.u) * 44 * 1.05
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: overlay.canvas.introStatus
                    textFormat: Text.PlainText
                    font: Typeface.pelm(24, Font.Medium)
                    color: Colors.wordmarkInk
                }
            }
        }
    }

    // Clicks reach the page below once the wipe is well under way.
    MouseArea {
        anchors.fill: parent
        enabled: overlay.wipe < 0.6
    }
}
