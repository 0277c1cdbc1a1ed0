import QtQuick
import Corvane.UI
import Corvane.Search

// One deployment's key: its header with the "Get a key" link, the key box (a masked field, or
// "Key saved" with Remove) and the line for its problem.
Column {
    id: row
    required property SearchSetupPageModel page
    required property int index
    // The row as the page shows it (SearchSetupPage::row).
    required property var entry
    property bool focused: false
    signal focusRequested()

    readonly property alias field: field
    spacing: 9

    Item {
        width: row.width
        height: 18
        Row {
            x: 2
            spacing: 7
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                width: 18
                height: 18
                radius: 4.5
                color: Colors.agentTile
                Accessible.ignored: true
                Text {
                    anchors.centerIn: parent
                    text: row.entry.title.charAt(0)
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: Colors.text
                }
            }
            Text {
                text: row.entry.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: Colors.glassInk
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: row.entry.host
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Colors.faint
                maximumLineCount: 1
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Row {
            objectName: "getKey"
            visible: !row.entry.saved
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Accessible.role: Accessible.Link
            Accessible.name: "Get a key for " + row.entry.title + ", in your browser"
            Text {
                text: "Get a key"
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Colors.mutedText
            }
            Symbol {
                width: 9
                height: 9
                anchors.verticalCenter: parent.verticalCenter
                name: "arrow.up.right"
                color: Colors.mutedText
                pointSize: 9
            }
            TapHandler {
                onTapped: row.page.openKeysPage(row.index)
            }
        }
    }

    Rectangle {
        objectName: "keyBox"
        width: row.width
        height: 38
        radius: 8
        color: row.entry.saved ? Colors.glassRaised : Colors.shade(0.45)
        border.width: 1
        border.color: field.activeFocus ? Colors.alpha(Colors.glassInk, 0.55)
                                        : Colors.glassLineStrong

        MouseArea {
            anchors.fill: parent
            onClicked: {
                if (!row.entry.saved)
                    row.focusRequested()
            }
        }

        Row {
            visible: row.entry.saved
            x: 12
            width: parent.width - 24
            height: parent.height
            spacing: 8
            Symbol {
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                color: Colors.pelmYellow
                pointSize: 14
            }
            Text {
                text: "Key saved"
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: Colors.glassInk
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Text {
            objectName: "removeSaved"
            visible: row.entry.saved
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Remove"
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Colors.mutedText
            Accessible.role: Accessible.Button
            Accessible.name: "Remove the " + row.entry.title + " key"
            TapHandler {
                onTapped: row.page.remove(row.index)
            }
        }

        TextInput {
            id: field
            objectName: "keyField"
            visible: !row.entry.saved
            x: 12
            width: parent.width - 24 - (spinner.visible ? spinner.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            enabled: !row.entry.checking
            focus: row.focused
            echoMode: TextInput.Password
            clip: true
            font.pixelSize: 14
            color: Colors.glassInk
            selectionColor: Colors.faint
            text: row.entry.text
            onTextEdited: row.page.edit(row.index, text)
            Accessible.name: row.entry.title + " API key, optional"

            Text {
                visible: field.text.length === 0
                text: "Paste your API key"
                textFormat: Text.PlainText
                font: field.font
                color: Colors.faint
            }
        }
        ActivityIndicator {
            width: 16
            height: 16
            id: spinner
            visible: !row.entry.saved && row.entry.checking
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            scale: 0.8
            color: Colors.glassInk
        }
    }

    Item {
        visible: row.entry.message.length > 0
        width: row.width
        height: message.height
        Text {
            id: message
            objectName: "message"
            x: 2
            width: parent.width - 4 - (removeStopped.visible ? removeStopped.width + 8 : 0)
            text: row.entry.message
            textFormat: Text.PlainText
            font.pixelSize: 11
            lineHeightMode: Text.FixedHeight
            lineHeight: 15
            wrapMode: Text.Wrap
            color: Colors.problem
        }
        Text {
            id: removeStopped
            visible: row.entry.removable
            anchors.right: parent.right
            anchors.rightMargin: 2
            text: "Remove"
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: Colors.mutedText
            Accessible.role: Accessible.Button
            Accessible.name: "Remove the " + row.entry.title + " key"
            TapHandler {
                onTapped: row.page.remove(row.index)
            }
        }
    }
}
