import QtQuick
import QtQuick.Controls
import QtQuick.Window

// A modal alert; every text in it is shown as plain text.
Window {
    id: alert

    property string message
    property string informative
    property var buttons: ["OK"]
    property int answer: -1
    signal answered(int index)

    title: "Pelm Corvane"
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    width: 440
    height: content.implicitHeight + 40
    color: palette.window

    Column {
        id: content
        x: 20
        y: 20
        width: alert.width - 40
        spacing: 12

        Text {
            width: parent.width
            text: alert.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.bold: true
            color: palette.windowText
        }
        Text {
            width: parent.width
            text: alert.informative
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            visible: text.length > 0
            color: palette.windowText
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            Repeater {
                model: alert.buttons
                Button {
                    text: modelData
                    highlighted: index === 0
                    onClicked: {
                        alert.answer = index
                        alert.close()
                    }
                }
            }
        }
    }

    onClosing: alert.answered(alert.answer)
}
