import QtQuick

// The command bar: the search field over the list of sessions. Binds to the model only.
Item {
    id: root
    required property var bar

    Rectangle {
        id: card
        x: 60
        y: 20
        width: 680
        height: 452
        radius: 16
        color: "#1e1e1e"
        border.color: Qt.rgba(1, 1, 1, 0.1)
        clip: true

        TextInput {
            id: field
            x: 18
            width: parent.width - 36
            height: 58
            verticalAlignment: TextInput.AlignVCenter
            font.pixelSize: 18
            color: Qt.rgba(0.97, 0.97, 0.97, 1)
            text: root.bar.query
            onTextEdited: root.bar.query = text
            focus: true
            Connections {
                target: root.bar
                function onFocusTokenChanged() { field.forceActiveFocus(); field.cursorPosition = field.text.length }
            }
        }

        ListView {
            y: 59
            width: parent.width
            height: 354
            clip: true
            model: root.bar.rows
            delegate: Rectangle {
                required property string rowId
                required property string title
                width: ListView.view.width
                height: 50
                color: rowId === root.bar.selection ? Qt.rgba(1, 1, 1, 0.085) : "transparent"
                Text {
                    x: 18
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 36
                    text: parent.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Qt.rgba(0.95, 0.95, 0.95, 1)
                    font.pixelSize: 14
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.bar.selection = parent.rowId
                }
            }
        }
    }
}
