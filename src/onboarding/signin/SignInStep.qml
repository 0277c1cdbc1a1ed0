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

    // Where a short screen cuts the page, a failure or message that shows below the cut is
    // scrolled into sight, with the button above it; so is the running sign-in, which Enter may
    // have started below the cut, with its cancel and "Open it again".
    readonly property bool telling: page.failed || page.message.length > 0 || page.cancellable
    onTellingChanged: if (telling) Qt.callLater(step.reveal) // qmllint disable type
    function reveal() {
        let view = actions.parent
        while (view && view.objectName !== "cardScroller")
            view = view.parent
        if (!view || !step.telling)
            return
        const inner = view.contentItem // qmllint disable
        const shown = actions.mapToItem(inner, 0, 0, actions.width, actions.height)
        // Clear of the fade that shows more lies below.
        const bottom = shown.y + shown.height + 32
        if (bottom > view.contentY + view.height)
            view.contentY = Math.max(0, Math.min(view.contentHeight - view.height,
                                                 bottom - view.height))
    }

    Item { Layout.fillHeight: true }
    SpinningLogo {
        objectName: "logo"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 240
        Layout.preferredHeight: 180
        spinner: page.logo
        covered: step.canvas.introCovers
        Accessible.ignored: true
    }
    PlainText {
        objectName: "heading"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 14
        Layout.maximumWidth: 440
        horizontalAlignment: Text.AlignHCenter
        text: "Sign in to Corvane"
        font: Typeface.heading(Metrics.titleSize)
        color: Colors.headingInk
        lines: 0
        Accessible.role: Accessible.Heading
    }
    Column {
        id: actions
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 30
        Layout.preferredWidth: 360
        spacing: Metrics.sectionSpacing
        onHeightChanged: if (step.telling) Qt.callLater(step.reveal) // qmllint disable type
        onYChanged: if (step.telling) Qt.callLater(step.reveal) // qmllint disable type

        PlainText {
            objectName: "failure"
            visible: page.failed
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.failure
            font: Typeface.pelm(Metrics.labelSize)
            color: Colors.problem
            lines: 0
        }
        // What to do about it, ending on the command line to start Corvane with.
        Column {
            visible: page.failed && page.help.length > 0
            width: parent.width
            spacing: 4
            PlainText {
                objectName: "help"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.help
                font: Typeface.pelm(Metrics.labelSize)
                color: Colors.muted
                lines: 0
            }
            PlainText {
                objectName: "command"
                visible: page.command.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.command
                font: Typeface.pelm(Metrics.labelSize, Font.Medium)
                color: Colors.glassInk
            }
        }
        ProviderButton {
            objectName: "provider"
            width: parent.width
            height: Metrics.buttonHeight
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
            objectName: "installInTerminal"
            visible: page.failed && page.terminal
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
        PlainText {
            visible: !page.failed && page.connectorNote
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Sign-in still works. Update the CLI in agent setup to enable connectors."
            font: Typeface.pelm(Metrics.detailSize)
            color: Colors.faint
            lines: 0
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
        PlainText {
            objectName: "message"
            visible: page.message.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.message
            font: Typeface.pelm(Metrics.labelSize)
            color: Colors.problem
            lines: 0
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
                id: link
                required property signInLinkValue modelData
                required property int index
                spacing: 8
                PlainText {
                    visible: link.index > 0
                    text: "\u00b7"
                    font: Typeface.pelm(Metrics.detailSize)
                    color: Colors.faint
                }
                TextButton {
                    visible: link.modelData.url.length > 0
                    text: link.modelData.title
                    font: Typeface.pelm(Metrics.detailSize)
                    ink: Colors.faint
                    onActivated: page.openLink(link.modelData.url)
                }
            }
        }
    }
}
