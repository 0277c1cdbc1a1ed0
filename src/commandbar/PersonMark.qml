import QtQuick
import Corvane.UI

// The round mark of a Slack person (initials) or channel ("#").
Item {
    id: root
    property string mark
    property bool channel: false
    property real size: 28
    width: size
    height: size
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Colors.wash(0.13)
        border.width: 0.5
        border.color: Colors.wash(0.12)
    }
    PlainText {
        anchors.centerIn: parent
        text: root.mark
        // Whole pixels, rounded down.
        font.pixelSize: Math.floor(root.size * (root.channel ? 0.48 : 0.38))
        font.weight: Font.DemiBold
        color: Colors.barHeading
    }
}
