import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The bar's one-line text input. What the person types goes to the model's query at once; what
// the model puts into the query shows here, without moving the caret when it only echoes the
// person's own typing. A new focus token takes the focus once and puts the caret at the end.
// Input methods (compose and dead keys included) work as in any text input.
TextInput {
    id: field
    required property CommandBarModel bar
    property bool showsCaret: true
    property real size: 18
    property int focused: -1

    font.family: Typeface.family
    font.pixelSize: size
    color: Colors.barText
    selectionColor: Colors.wash(0.25)
    selectedTextColor: color
    verticalAlignment: TextInput.AlignVCenter
    clip: true
    selectByMouse: true

    onTextEdited: bar.query = text

    function show(value) {
        if (text === value)
            return
        text = value
        cursorPosition = text.length
    }

    function takeFocus() {
        if (bar.focusToken === focused)
            return
        focused = bar.focusToken
        // This qmllint takes Qt.callLater for a QJSValue property.
        Qt.callLater(function() { // qmllint disable type
            field.forceActiveFocus()
            field.cursorPosition = field.text.length
        })
    }

    Component.onCompleted: {
        show(bar.query)
        takeFocus()
    }

    Connections {
        target: field.bar
        function onQueryChanged() { field.show(field.bar.query) }
        function onFocusTokenChanged() { field.takeFocus() }
    }

    cursorDelegate: Rectangle {
        width: 1.5
        color: Colors.text
        visible: field.showsCaret && field.activeFocus && blink.on
        Timer {
            id: blink
            property bool on: true
            interval: 530
            running: field.activeFocus && field.showsCaret
            repeat: true
            onTriggered: on = !on
            onRunningChanged: on = true
        }
    }
}
