import QtQuick
import Corvane.UI

// A plain button that is only its text: the pages' quiet second actions and links.
Text {
    id: button
    property color ink: Colors.muted
    signal activated()

    textFormat: Text.PlainText
    font: Typeface.pelm(12)
    color: ink
    opacity: enabled ? 1 : 0.4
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
}
