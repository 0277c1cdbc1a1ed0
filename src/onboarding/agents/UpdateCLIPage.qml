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
    Text {
        objectName: "heading"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        horizontalAlignment: Text.AlignHCenter
        text: "Update the Pelm CLI"
        textFormat: Text.PlainText
        font: Typeface.pelm(30, Font.Medium)
        color: Colors.headingInk
        Accessible.role: Accessible.Heading
    }
    Item {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.preferredHeight: subtitle.height
        Text {
            id: subtitle
            objectName: "subtitle"
            x: (parent.width - width) / 2
            width: 616
            horizontalAlignment: Text.AlignHCenter
            text: page.subtitle
            textFormat: Text.PlainText
            font: Typeface.pelm(14)
            color: Colors.muted
            wrapMode: Text.Wrap
        }
    }
    PrimaryButton {
        objectName: "primary"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 30
        Layout.preferredWidth: 320
        Layout.preferredHeight: 48
        title: page.primaryTitle
        busy: page.busy
        onActivated: page.update()
    }
    Text {
        objectName: "failure"
        visible: page.failed
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 14
        Layout.preferredWidth: 360
        horizontalAlignment: Text.AlignHCenter
        text: page.failure
        textFormat: Text.PlainText
        font: Typeface.pelm(12)
        color: Colors.problem
        wrapMode: Text.Wrap
    }
    TextButton {
        visible: page.failed
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        text: "Update in Terminal"
        onActivated: page.updateInTerminal()
    }
    Text {
        objectName: "notice"
        visible: page.notice.length > 0
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        Layout.preferredWidth: 360
        horizontalAlignment: Text.AlignHCenter
        text: page.notice
        textFormat: Text.PlainText
        font: Typeface.pelm(11)
        color: Colors.faint
        wrapMode: Text.Wrap
    }
    // Also under a failure: an update that cannot run must not hold the user on this step.
    TextButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: page.failed ? 8 : 16
        text: "Skip for now"
        font: Typeface.pelm(13)
        enabled: page.skipEnabled
        onActivated: page.skip()
    }
    Item { Layout.fillHeight: true }
}
