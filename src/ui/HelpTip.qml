import QtQuick
import QtQuick.Controls
import Corvane.UI

// A control's help text as a tool tip: it shows under the control once the pointer has rested
// on it for the desktop's delay, and goes when the pointer leaves. Placed as a child of the
// control, which keeps its accessible description; this only draws the text.
Item {
    id: help
    property string text
    // The pointer rests on the control.
    property bool hovered: false
    // Where the tip's top edge sits, in the control's coordinates.
    property real below: parent ? parent.height : 0
    readonly property bool shown: rest.shown

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    HoverDelay {
        id: rest
        hovered: help.hovered && help.text !== ""
    }
    // The tip exists only while it shows.
    Loader {
        active: rest.shown
        sourceComponent: ToolTip {
            parent: help
            visible: true
            text: help.text
            delay: 0
            timeout: -1
            x: Math.round((help.width - width) / 2)
            y: help.below + 4
            margins: 6
            padding: 0
            enter: null
            exit: null
            contentItem: PlainText {
                width: Math.min(implicitWidth, 240)
                leftPadding: 8
                rightPadding: 8
                topPadding: 5
                bottomPadding: 5
                text: help.text
                font.pixelSize: 11
                lines: 0
            }
            background: Rectangle {
                radius: 6
                color: Colors.helpTagBackground
                border.color: Colors.wash(0.12)
            }
        }
    }
}
