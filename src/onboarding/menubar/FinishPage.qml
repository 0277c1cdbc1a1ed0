import QtQuick
import Corvane.UI
import Corvane.Onboarding

// The last page, after declining the menu bar: the whole window, with one button that ends
// onboarding.
Item {
    id: view
    required property OnboardingCanvasModel canvas
    FinishPageModel { id: page; canvas: view.canvas }

    Column {
        anchors.centerIn: parent
        width: 680
        spacing: 0
        PelmTile {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44
            height: 44
            Accessible.ignored: true
        }
        Item { width: 1; height: 22 }
        Text {
            objectName: "heading"
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.title
            textFormat: Text.PlainText
            font: Typeface.heading(28)
            color: Colors.headingInk
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 8 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 400
            horizontalAlignment: Text.AlignHCenter
            text: page.message
            textFormat: Text.PlainText
            font: Typeface.pelm(14)
            color: Colors.hushed
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.21 + 3
        }
        Item { width: 1; height: 30 }
        PrimaryButton {
            objectName: "primary"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 240
            height: 48
            title: page.primaryTitle
            busy: page.busy
            onActivated: page.close()
        }
    }
}
