import QtQuick
import Corvane.UI
import QtQuick.Window

// The title-less window's own minimise and close buttons, shown after the intro: at its top
// right with their glyphs, close last, as Linux desktops draw a window's buttons.
Row {
    id: buttons
    anchors.top: parent.top
    anchors.right: parent.right
    anchors.topMargin: 10
    anchors.rightMargin: 10
    spacing: 6
    opacity: visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 200 } }

    component WindowButton: Rectangle {
        id: button
        property string name
        property string glyph
        signal activated()
        width: 24
        height: 24
        radius: 12
        color: area.containsMouse ? Colors.wash(0.16) : Colors.wash(0.07)
        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.onPressAction: button.activated()
        Text {
            anchors.centerIn: parent
            text: button.glyph
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 15
            color: area.containsMouse ? Colors.wash(0.9) : Colors.wash(0.6)
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.activated()
        }
    }
    WindowButton {
        name: "Minimize"
        glyph: "\u2212"
        onActivated: buttons.Window.window.showMinimized()
    }
    WindowButton {
        objectName: "closeButton"
        name: "Close"
        glyph: "\u00d7"
        onActivated: buttons.Window.window.close()
    }
}
