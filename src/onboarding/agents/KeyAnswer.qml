import QtQuick
import Corvane.UI

// One answer of the key question: its title and detail beside a radio ring, on a rounded card
// that lights up when chosen. Drawn at half opacity, and deaf to clicks, while disabled.
Item {
    id: answer
    property string title
    property string detail
    property bool selected: false
    signal chosen()

    implicitHeight: texts.implicitHeight + 24
    opacity: enabled ? 1 : 0.5
    activeFocusOnTab: enabled
    Keys.onSpacePressed: answer.chosen()

    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.description: detail
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: if (answer.enabled) answer.chosen()

    PressStyle {
        anchors.fill: parent
        pressed: area.pressed
        Rectangle {
            anchors.fill: parent
            radius: Metrics.buttonRadius
            color: Colors.wash(answer.selected ? 0.09 : 0.05)
            border.width: 1
            border.color: answer.selected ? Colors.alpha(Colors.pelmYellow, 0.7) : Colors.wash(0.08)
            Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
        Column {
            id: texts
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32 - 18 - 12
            spacing: 3
            PlainText {
                width: parent.width
                text: answer.title
                font: Typeface.pelm(15, Font.Medium)
                color: Colors.glassInk
            }
            PlainText {
                width: parent.width
                text: answer.detail
                font: Typeface.pelm(Metrics.labelSize)
                color: Colors.muted
                lines: 0
            }
        }
        Rectangle {
            objectName: "radio"
            width: 18
            height: 18
            radius: 9
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            color: Colors.transparent
            border.width: answer.selected ? 6 : 1.5
            border.color: answer.selected ? Colors.pelmYellow : Colors.wash(0.25)
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: answer.enabled
        onClicked: answer.chosen()
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: 14
        color: Colors.transparent
        border.width: 1
        border.color: Colors.wash(0.5)
        visible: answer.activeFocus
    }
}
