import QtQuick
import Corvane.UI

// The trash button of a removable row or card: invisible until its owner is hovered, then
// fading in over 0.12 s. It stays reachable (and named) for assistive technology while hidden.
Item {
    id: button
    property string label
    property bool shown: false
    property real pointSize: 13
    // A round raised disc behind the glyph (the candidate cards).
    property bool disc: false
    signal clicked

    opacity: shown ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutQuad
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Rectangle {
        visible: button.disc
        anchors.centerIn: parent
        width: 22
        height: 22
        radius: 11
        color: Colors.glassRaised
        border.width: 1
        border.color: Colors.glassLineStrong
    }
    Symbol {
        anchors.centerIn: parent
        width: button.pointSize + 6
        height: width
        name: "trash"
        pointSize: button.pointSize
        color: Colors.muted
    }
    MouseArea {
        anchors.centerIn: parent
        width: button.disc ? 22 : parent.width
        height: button.disc ? 22 : parent.height
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
