import QtQuick
import Corvane.UI

// The accent link of every restart prompt and of the update row: a glyph and a title, with a
// faint accent fill while it waits for its confirming second click.
HoverButton {
    id: link
    property string title
    property string icon
    property bool filled: false
    signal action

    horizontalInset: 0
    hoverExpansion: 5
    implicitWidth: label.implicitWidth
    implicitHeight: 18
    onClicked: link.action()
    Accessible.name: title

    Rectangle {
        x: -5
        width: label.implicitWidth + 10
        height: 18
        radius: Metrics.badgeRadius
        color: Colors.alpha(Colors.corvaneAccent, 0.14)
        opacity: link.filled ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    Row {
        id: label
        height: 18
        spacing: Metrics.tightSpacing
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            name: link.icon
            pointSize: 9
            color: Colors.corvaneAccent
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: link.title
            font.pixelSize: Metrics.captionSize
            font.weight: Font.Medium
            color: Colors.corvaneAccent
        }
    }
}
