import QtQuick
import QtQuick.Layouts
import Corvane.UI
import Corvane.Graphics
import Corvane.Onboarding

// "Sign in to Corvane": the spinning logo, the heading, the provider button with the rows under
// it, and the legal and security links at the bottom.
ColumnLayout {
    id: step
    required property OnboardingCanvasModel canvas
    SignInStepModel { id: page; canvas: step.canvas }
    spacing: 0
    // Under the intro the page is only shown: it takes no click and no Enter yet.
    enabled: !canvas.intro

    Item { Layout.fillHeight: true }
    SpinningLogo {
        objectName: "logo"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 240
        Layout.preferredHeight: 180
        spinner: page.logo
        Accessible.ignored: true
    }
    Text {
        objectName: "heading"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 14
        Layout.maximumWidth: 440
        horizontalAlignment: Text.AlignHCenter
        text: "Sign in to Corvane"
        textFormat: Text.PlainText
        font: Typeface.heading(28)
        color: Colors.headingInk
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
    }
    Column {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 30
        Layout.preferredWidth: 360
        spacing: 12

        Text {
            objectName: "failure"
            visible: page.failed
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.failure
            textFormat: Text.PlainText
            font: Typeface.pelm(12)
            color: Colors.problem
            wrapMode: Text.Wrap
        }
        ProviderButton {
            objectName: "provider"
            width: parent.width
            height: 48
            title: page.title
            pressable: page.enabled
            mark: page.mark
            busy: page.busy
            done: page.done
            settingUp: page.settingUp
            cancellable: page.cancellable
            signIn: page
            onActivated: page.provider()
            onCancelled: page.cancel()
        }
        TextButton {
            visible: page.failed
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Install in Terminal"
            onActivated: page.installInTerminal()
        }
        TextButton {
            objectName: "reopen"
            visible: !page.failed && page.reopen.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 2
            text: page.reopen
            onActivated: page.reopenSignIn()
        }
        Text {
            visible: !page.failed && page.connectorNote
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Sign-in still works. Update the CLI in agent setup to enable connectors."
            textFormat: Text.PlainText
            font: Typeface.pelm(11)
            color: Colors.faint
            wrapMode: Text.Wrap
        }
        TextButton {
            visible: !page.failed && page.continueWithout
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 2
            text: "Continue without connectors"
            onActivated: page.continueWithoutConnectors()
        }
        TextButton {
            objectName: "notYou"
            visible: !page.failed && page.notYou
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 2
            text: "Not you?"
            onActivated: page.signOut()
        }
        Text {
            objectName: "message"
            visible: page.message.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.message
            textFormat: Text.PlainText
            font: Typeface.pelm(12)
            color: Colors.problem
            wrapMode: Text.Wrap
        }
    }
    Item { Layout.fillHeight: true }
    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 4
        spacing: 8
        Repeater {
            model: page.links
            Row {
                required property var modelData
                required property int index
                spacing: 8
                Text {
                    visible: index > 0
                    text: "\u00b7"
                    textFormat: Text.PlainText
                    font: Typeface.pelm(11)
                    color: Colors.faint
                }
                TextButton {
                    visible: modelData.url.length > 0
                    text: modelData.title
                    font: Typeface.pelm(11)
                    ink: Colors.faint
                    onActivated: page.openLink(modelData.url)
                }
            }
        }
    }
}
