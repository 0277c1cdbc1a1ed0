import QtQuick
import QtQuick.Layouts
import Corvane.UI
import Corvane.Onboarding

// The template of a step page: the heading and subheading centred at the top (wrapped at 616
// points, so they may reach past the 440-point column), the page's rows, an optional accessory
// and note, and the button row at the bottom. The flexible gaps share what height is left; none
// is shorter than 8 points.
ColumnLayout {
    id: layout
    property string title
    property string subtitle
    property string note
    property bool noteIsProblem: false
    property real rowSpacing: 10
    property real titleTop: 18
    property real rowsTop: 0
    property Component accessory: null
    property bool centerRows: false
    // The button row's height: a page with a line under its buttons takes more.
    property real buttonsHeight: Metrics.buttonHeight
    default property alias rows: rowStack.data
    property alias buttons: buttonSlot.data
    // What the note and its gap take above the buttons, 0 without a note.
    readonly property real noteBlockHeight: noteText.visible ? noteText.height + noteGap.height : 0
    // The note, for what must leave it readable.
    readonly property Item noteItem: noteText

    spacing: 0

    Item { Layout.preferredHeight: layout.titleTop }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: heading.height
        PlainText {
            id: heading
            objectName: "heading"
            x: (parent.width - width) / 2
            width: 616
            horizontalAlignment: Text.AlignHCenter
            text: layout.title
            font: Typeface.heading(Metrics.titleSize)
            color: Colors.headingInk
            lines: 2
            Accessible.role: Accessible.Heading
        }
    }
    Item { Layout.preferredHeight: 8 }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: subheading.height
        PlainText {
            id: subheading
            objectName: "subtitle"
            x: (parent.width - width) / 2
            width: 616
            horizontalAlignment: Text.AlignHCenter
            text: layout.subtitle
            font: Typeface.pelm(Metrics.pageTextSize)
            color: Colors.hushed
            lines: 0
            lineHeightMode: Text.FixedHeight
            lineHeight: fontInfo.pixelSize * 1.21 + 3
        }
    }
    Item {
        visible: layout.centerRows
        Layout.fillHeight: true
        Layout.minimumHeight: 8
    }
    Item { Layout.preferredHeight: layout.rowsTop }
    Column {
        id: rowStack
        Layout.alignment: Qt.AlignHCenter
        spacing: layout.rowSpacing
    }
    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 8
    }
    Loader {
        id: accessorySlot
        Layout.alignment: Qt.AlignHCenter
        active: layout.accessory !== null
        visible: active
        sourceComponent: layout.accessory
        opacity: status === Loader.Ready ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
    }
    Item {
        visible: accessorySlot.active
        Layout.fillHeight: true
        Layout.minimumHeight: 8
    }
    PlainText {
        id: noteText
        objectName: "note"
        visible: layout.note.length > 0
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: layout.note
        font: Typeface.pelm(Metrics.detailSize)
        color: layout.noteIsProblem ? Colors.problem : Colors.faint
        lines: 0
        lineHeightMode: Text.FixedHeight
        lineHeight: fontInfo.pixelSize * 1.21 + 2
    }
    Item {
        id: noteGap
        visible: layout.note.length > 0
        height: 14
        Layout.preferredHeight: 14
    }
    Item {
        id: buttonSlot
        Layout.fillWidth: true
        Layout.preferredHeight: layout.buttonsHeight
    }
}
