import QtQuick
import QtQuick.Layouts
import Corvane.UI
import Corvane.Onboarding

// "Update the Pelm CLI": the in-app update, a terminal after it failed, or skipping the step.
ColumnLayout {
    id: layout
    required property OnboardingCanvasModel canvas
    UpdateCLIPageModel { id: page; canvas: layout.canvas }
    spacing: 0

    Item { Layout.fillHeight: true }
    PelmTile {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 56
        Layout.preferredHeight: 56
    }
    PlainText {
        objectName: "heading"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        horizontalAlignment: Text.AlignHCenter
        text: "Update the Pelm CLI"
        font: Typeface.pelm(30, Font.Medium)
        color: Colors.headingInk
        Accessible.role: Accessible.Heading
    }
    Item {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.preferredHeight: subtitle.height
        PlainText {
            id: subtitle
            objectName: "subtitle"
            x: (parent.width - width) / 2
            width: 616
            horizontalAlignment: Text.AlignHCenter
            text: page.subtitle
            font: Typeface.pelm(Metrics.pageTextSize)
            color: Colors.muted
            lines: 0
        }
    }
    PrimaryButton {
        objectName: "primary"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 30
        Layout.preferredWidth: 320
        Layout.preferredHeight: Metrics.buttonHeight
        title: page.primaryTitle
        busy: page.busy
        onActivated: page.update()
    }
    PlainText {
        id: failure
        objectName: "failure"
        visible: page.failed
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 14
        Layout.preferredWidth: 360
        horizontalAlignment: Text.AlignHCenter
        text: page.failure
        font: Typeface.pelm(Metrics.labelSize)
        color: Colors.problem
        lines: 0
    }
    // What to do where this build cannot update the CLI itself.
    PlainText {
        objectName: "help"
        visible: page.help.length > 0
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 6
        Layout.preferredWidth: 360
        horizontalAlignment: Text.AlignHCenter
        text: page.help
        font: Typeface.pelm(Metrics.labelSize)
        color: Colors.muted
        lines: 0
    }
    TextButton {
        objectName: "updateInTerminal"
        visible: page.terminal
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        text: "Update in Terminal"
        onActivated: page.updateInTerminal()
    }
    PlainText {
        objectName: "notice"
        visible: page.notice.length > 0
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        Layout.preferredWidth: 360
        horizontalAlignment: Text.AlignHCenter
        text: page.notice
        font: Typeface.pelm(Metrics.detailSize)
        color: Colors.faint
        lines: 0
    }
    // Also under a failure: an update that cannot run must not hold the user on this step.
    TextButton {
        id: skip
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: page.failed ? 8 : 16
        text: "Skip for now"
        font: Typeface.pelm(Metrics.bodySize)
        enabled: page.skipEnabled
        onActivated: page.skip()
    }
    Item { Layout.fillHeight: true }
    // A failure that shows below a short screen's cut comes into sight, up to the way on.
    RevealOnCut {
        when: page.failed
        from: failure
        to: skip
    }
}
