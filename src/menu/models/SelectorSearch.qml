import QtQuick
import Corvane.UI

// A picker's search bar: the search symbol, the field and, while results load, a small spinner,
// on a faint rounded plate. Every edit is reported at once; Return submits and inserts nothing;
// Escape, arrows and Tab keep their usual meaning. The field takes focus only when clicked.
Item {
    id: bar
    property string prompt
    property string text
    property bool loading: false
    readonly property alias field: field
    signal edited(string text)
    signal submitted

    implicitHeight: 16 + 16
    implicitWidth: 200

    // Text set from outside replaces the field's; the field's own edits leave its cursor alone.
    onTextChanged: if (field.text !== bar.text) field.text = bar.text

    Rectangle {
        anchors.fill: parent
        radius: Metrics.fieldRadius
        color: Colors.wash(0.065)
    }
    Symbol {
        id: glass
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        width: 13
        height: 13
        name: "magnifyingglass"
        pointSize: 12
        color: Colors.mutedText
    }
    TextInput {
        id: field
        objectName: "picker-search"
        x: glass.x + glass.width + 7
        width: bar.width - x - 9 - (spinner.visible ? spinner.width + 7 : 0)
        height: 16
        anchors.verticalCenter: parent.verticalCenter
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        color: Colors.text
        selectionColor: Colors.wash(0.3)
        font.family: Typeface.family
        font.pixelSize: Metrics.labelSize
        text: bar.text
        Accessible.role: Accessible.EditableText
        Accessible.name: bar.prompt
        onTextEdited: bar.edited(field.text)
        Keys.onReturnPressed: event => { event.accepted = true; bar.submitted() }
        Keys.onEnterPressed: event => { event.accepted = true; bar.submitted() }

        PlainText {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: field.text.length === 0
            text: bar.prompt
            font.pixelSize: Metrics.labelSize
            color: Colors.mutedText
        }
    }
    ActivityIndicator {
        id: spinner
        anchors.right: parent.right
        anchors.rightMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        visible: bar.loading
        Accessible.name: "Loading"
    }
}
