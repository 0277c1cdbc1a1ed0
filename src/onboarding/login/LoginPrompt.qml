import QtQuick
import QtQuick.Layouts
import Corvane.UI
import Corvane.Onboarding

// The start-at-login question, and on the note where the app went: titles, bodies and the
// buttons of the prompt's state. Escape dismisses it.
Item {
    id: view
    required property LoginPromptModel prompt
    implicitWidth: 300
    implicitHeight: column.implicitHeight + 32
    focus: true

    Keys.onEscapePressed: view.prompt.dismiss()

    Column {
        id: column
        x: 16
        y: 16
        width: 268
        spacing: 0

        PlainText {
            visible: text.length > 0
            width: parent.width
            text: view.prompt.noticeTitle
            font: Typeface.pelm(Metrics.subtitleSize, Font.DemiBold)
            lines: 0
        }
        PlainText {
            visible: text.length > 0
            width: parent.width
            topPadding: 5
            text: view.prompt.noticeBody
            font: Typeface.pelm(Metrics.labelSize)
            color: Colors.muted
            lines: 0
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.21 + 2
        }
        Item {
            visible: view.prompt.noticeTitle.length > 0 && view.prompt.askTitle.length > 0
            width: parent.width
            height: 29
            Rectangle {
                x: -16
                width: parent.width + 32
                y: 14
                height: 1
                color: Colors.wash(0.12 * 0.6)
            }
        }
        PlainText {
            objectName: "askTitle"
            visible: text.length > 0
            width: parent.width
            text: view.prompt.askTitle
            font: Typeface.pelm(Metrics.subtitleSize, Font.DemiBold)
            lines: 0
        }
        PlainText {
            objectName: "askBody"
            visible: text.length > 0
            width: parent.width
            topPadding: 5
            text: view.prompt.askBody
            font: Typeface.pelm(Metrics.labelSize)
            color: Colors.muted
            lines: 0
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.21 + 2
        }
        Item { width: 1; height: 14 }
        RowLayout {
            id: buttons
            width: parent.width
            height: 34
            spacing: 8
            Repeater {
                model: view.prompt.buttons
                Loader {
                    required property loginButtonValue modelData
                    required property int index
                    Layout.fillWidth: modelData.primary
                    Layout.preferredHeight: 34
                    Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
                    sourceComponent: modelData.primary ? primary : secondary
                    Component {
                        id: primary
                        PrimaryButton {
                            height: 34
                            title: modelData.title
                            busy: modelData.busy
                            onActivated: view.prompt.press(index)
                        }
                    }
                    Component {
                        id: secondary
                        SecondaryButton {
                            height: 34
                            overGlass: true
                            title: modelData.title
                            onActivated: view.prompt.press(index)
                        }
                    }
                }
            }
        }
    }
}
