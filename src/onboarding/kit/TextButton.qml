import QtQuick
import Corvane.UI

// A plain button that is only its text: the pages' quiet second actions and links. Tab reaches
// it and Space presses it, as the pages' tiles and answers; a thin ring marks it then (Enter
// stays the page's main action).
PlainText {
    id: button
    property color ink: Colors.muted
    signal activated()

    font: Typeface.pelm(Metrics.labelSize)
    color: ink
    opacity: enabled ? 1 : 0.4
    activeFocusOnTab: enabled
    Keys.onSpacePressed: button.activated()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.activated()

    MouseArea {
        anchors.fill: parent
        anchors.margins: -4
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.activated()
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.leftMargin: -6
        anchors.rightMargin: -6
        anchors.topMargin: -3
        anchors.bottomMargin: -3
        radius: 6
        color: Colors.transparent
        border.width: 1
        border.color: Colors.wash(0.5)
        visible: button.activeFocus
    }
}
