import QtQuick
import QtQuick.Controls
import Corvane.UI
import Corvane.Onboarding

// The sign-in step's large button: a spinner or the maker's mark before its title, which slides
// up into place whenever it changes; once signed in the yellow sweeps in from the left and
// "Signed in" springs up over it. Return presses it while it is pressable.
Item {
    id: button
    property string title
    // Pressable; the cancel cross stays live while the button is not.
    property bool pressable: true
    property bool mark: true
    property bool busy: false
    property bool done: false
    property bool settingUp: false
    property bool cancellable: false
    // The page whose "Setting up" dots the button shows.
    property SignInStepModel signIn: null
    signal activated()
    signal cancelled()

    implicitWidth: 360
    implicitHeight: Metrics.buttonHeight
    opacity: pressable || done || settingUp ? 1 : 0.55

    Accessible.role: Accessible.Button
    Accessible.name: settingUp ? "Setting up" : title
    Accessible.onPressAction: if (button.pressable) button.activated()

    PressStyle {
        anchors.fill: parent
        pressed: area.pressed
        Rectangle {
            id: face
            anchors.fill: parent
            radius: 14
            color: button.pressable && area.containsMouse ? Colors.glassHover : Colors.glassButtonFill
            // The sweep is itself rounded like the face: a clip would cut it to the face's
            // square box. It starts as wide as its two corners, so none pokes past the face's.
            Rectangle {
                id: sweep
                objectName: "sweep"
                property real reach: button.done ? parent.width : 0
                visible: reach > 0
                height: parent.height
                width: Math.max(reach, 2 * radius)
                radius: face.radius
                color: Colors.pelmYellow
                Behavior on reach {
                    NumberAnimation {
                        duration: 500
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1]
                    }
                }
            }
        }
        Row {
            id: content
            anchors.centerIn: parent
            spacing: Metrics.groupSpacing
            opacity: button.done ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            Item {
                width: 20
                height: 20
                visible: button.busy || button.mark
                anchors.verticalCenter: parent.verticalCenter
                ActivityIndicator {
                    anchors.fill: parent
                    visible: button.busy
                    color: Colors.glassHeading
                }
                PelmTile {
                    anchors.fill: parent
                    disc: true
                    visible: !button.busy && button.mark
                }
            }
            SettingUpLabel {
                visible: button.settingUp
                signIn: button.signIn
                anchors.verticalCenter: parent.verticalCenter
            }
            Item {
                id: titles
                visible: !button.settingUp
                // The old title widens the box only while it slides away; a hidden one would
                // keep a gap between the mark and a shorter title.
                width: Math.min(Math.max(shown.implicitWidth, swap.running ? leaving.implicitWidth : 0), 290)
                Behavior on width {
                    NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                }
                height: shown.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                property string current: button.title
                property bool made: false
                // shown.text is only ever set here, so it still holds the old title when a new
                // one comes; the titles the button is made with are just set, not slid in.
                onCurrentChanged: {
                    if (!made)
                        return
                    leaving.text = shown.text
                    shown.text = current
                    swap.restart()
                }
                Component.onCompleted: {
                    shown.text = current
                    made = true
                }
                PlainText {
                    id: shown
                    objectName: "providerTitle"
                    width: parent.width
                    font: Typeface.pelm(Metrics.pageTextSize)
                    color: Colors.glassHeading
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignHCenter
                }
                PlainText {
                    id: leaving
                    objectName: "leavingTitle"
                    width: parent.width
                    opacity: 0
                    font: Typeface.pelm(Metrics.pageTextSize)
                    color: Colors.glassHeading
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignHCenter
                }
                ParallelAnimation {
                    id: swap
                    NumberAnimation { target: shown; property: "y"; from: 5; to: 0; duration: 280; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: shown; property: "opacity"; from: 0; to: 1; duration: 280; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: leaving; property: "y"; from: 0; to: -5; duration: 280; easing.type: Easing.InOutQuad }
                    NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 280; easing.type: Easing.InOutQuad }
                }
            }
        }
        PlainText {
            objectName: "signedIn"
            anchors.centerIn: parent
            text: "Signed in"
            font: Typeface.pelm(15)
            color: Colors.wordmarkInk
            opacity: button.done ? 1 : 0
            scale: button.done ? 1 : 0.82
            Behavior on opacity {
                SequentialAnimation {
                    PauseAnimation { duration: button.done ? 380 : 0 }
                    SpringAnimation { spring: 5; damping: 0.42; epsilon: 0.01 }
                }
            }
            Behavior on scale {
                SequentialAnimation {
                    PauseAnimation { duration: button.done ? 380 : 0 }
                    SpringAnimation { spring: 5; damping: 0.42; epsilon: 0.005 }
                }
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.pressable
        onClicked: button.activated()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: button.pressable && button.visible && button.enabled
        onActivated: button.activated()
    }
    // The cross that cancels a running sign-in; Tab reaches it and Space presses it, and Escape
    // cancels from anywhere on the page.
    Shortcut {
        sequence: "Escape"
        enabled: button.cancellable && button.visible
        onActivated: button.cancelled()
    }
    Item {
        id: cancel
        objectName: "cancelSignIn"
        visible: button.cancellable
        width: 24
        height: 24
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        activeFocusOnTab: visible
        Keys.onSpacePressed: button.cancelled()
        Accessible.role: Accessible.Button
        Accessible.name: "Cancel sign in"
        Accessible.description: "Cancel"
        Accessible.onPressAction: button.cancelled()
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            radius: width / 2
            color: Colors.transparent
            border.width: 1
            border.color: Colors.wash(0.5)
            visible: cancel.activeFocus
        }
        Symbol {
            anchors.centerIn: parent
            width: 16
            height: 16
            pointSize: 16
            name: "xmark.circle.fill"
            color: Colors.faint
        }
        MouseArea {
            id: cancelArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.cancelled()
        }
        HelpTip {
            text: "Cancel"
            hovered: cancelArea.containsMouse
        }
    }
}
