import QtQuick
import Corvane.UI

// A command row of the settings card: the title, and its symbol at the end.
HoverButton {
    id: row
    property string title
    property string symbol

    width: parent ? parent.width : implicitWidth
    horizontalInset: 5
    implicitHeight: 32
    Accessible.name: row.title

    Item {
        width: parent.width
        height: row.height
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - glyph.width - 4
            text: row.title
        }
        Symbol {
            id: glyph
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            name: row.symbol
            pointSize: 12
            color: Colors.mutedText
        }
    }
}
