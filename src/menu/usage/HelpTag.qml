import QtQuick
import "qrc:/ui"
import Corvane.UI

// A short help text under a figure, shown after the pointer has rested on it for a second and
// hidden when it leaves; drawn over the rows below it.
Rectangle {
    id: tag
    property string text
    property bool shown: false

    z: 10
    width: Math.min(label.implicitWidth + 16, 240)
    height: label.implicitHeight + 10
    radius: 6
    color: Colors.helpTagBackground
    border.color: Colors.wash(0.12)
    opacity: 0
    visible: opacity > 0

    PlainText {
        id: label
        x: 8
        y: 5
        width: 224
        text: tag.text
        font.pixelSize: 11
        wrapMode: Text.WordWrap
        maximumLineCount: 4
    }
    Timer {
        interval: 1000
        running: tag.shown && tag.text !== ""
        onTriggered: tag.opacity = 1
    }
    onShownChanged: if (!shown) opacity = 0
}
