import QtQuick
import Corvane.UI
import Corvane.Search

// The search setup page: heading, explanation, one key row per deployment, the note and the
// buttons, in a column that reports its height so the window can take it.
FocusScope {
    id: root
    required property SearchSetupPageModel page
    // The row whose field has the focus; -1 for none.
    property int focusedRow: -1

    focus: true

    Rectangle {
        anchors.fill: parent
        color: Colors.ink
    }

    Keys.onReturnPressed: root.page.submit()
    Keys.onEnterPressed: root.page.submit()
    Shortcut {
        sequence: "Escape"
        enabled: root.page.enabling
        onActivated: root.page.dismiss()
    }

    Column {
        id: content
        width: root.page.width
        onImplicitHeightChanged: root.page.reportHeight(implicitHeight)

        Item { width: 1; height: root.page.edge }
        Text {
            objectName: "heading"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.page.width - 2 * root.page.margin
            horizontalAlignment: Text.AlignHCenter
            text: root.page.heading
            textFormat: Text.PlainText
            font.pixelSize: 28
            font.letterSpacing: -0.56
            color: Colors.headingInk
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 17
            Accessible.role: Accessible.Heading
        }
        Item { width: 1; height: 10 }
        Text {
            objectName: "explanation"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.page.width - 2 * root.page.margin
            horizontalAlignment: Text.AlignHCenter
            text: root.page.explanation
            textFormat: Text.PlainText
            font.pixelSize: 14
            lineHeightMode: Text.FixedHeight
            lineHeight: 20
            wrapMode: Text.Wrap
            color: Colors.hushed
        }
        Item { width: 1; height: 32 }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.page.column
            spacing: 20
            Repeater {
                id: rows
                model: root.page.rowCount
                VistrelKeyRow {
                    id: keyRow
                    width: root.page.column
                    page: root.page
                    entry: { root.page.revision; return root.page.row(keyRow.index) }
                    focused: root.focusedRow === keyRow.index
                    onFocusRequested: {
                        root.focusedRow = keyRow.index
                        keyRow.field.forceActiveFocus()
                    }
                }
            }
        }
        Item { width: 1; height: 18 }
        Text {
            objectName: "note"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.page.column
            horizontalAlignment: Text.AlignHCenter
            text: root.page.note
            textFormat: Text.PlainText
            font.pixelSize: 11
            wrapMode: Text.Wrap
            color: Colors.faint
        }
        Item { width: 1; height: 26 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.page.column
            height: root.page.buttonHeight
            SecondaryButton {
                id: notNow
                objectName: "notNow"
                visible: root.page.enabling
                title: "Not now"
                height: parent.height
                onActivated: root.page.dismiss()
            }
            PrimaryButton {
                objectName: "primary"
                x: notNow.visible ? notNow.width + 10 : 0
                width: parent.width - x
                height: parent.height
                title: root.page.primaryTitle
                busy: root.page.checking
                alwaysHint: true
                // The page takes Enter itself, also while a field has the focus.
                answersEnter: false
                onActivated: root.page.submit()
            }
        }
        Item { width: 1; height: root.page.edge }
    }

    Component.onCompleted: {
        root.page.reportHeight(content.implicitHeight)
        // This qmllint takes Qt.callLater for a QJSValue property.
        Qt.callLater(root.focusFirstRow) // qmllint disable type
    }
    function focusFirstRow() {
        root.focusedRow = root.page.initialFocus
        if (root.focusedRow >= 0)
            (rows.itemAt(root.focusedRow) as VistrelKeyRow).field.forceActiveFocus()
    }
}
