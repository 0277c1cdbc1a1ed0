import QtQuick
import Corvane.UI

// A child panel's animated card around sample content, margins included.
AnimatedPanel {
    id: view
    property var fixture: ({})
    readonly property var dump: ({ width: implicitWidth, height: implicitHeight })
    width: implicitWidth
    height: implicitHeight
    content: Rectangle {
        parent: view.container
        color: "transparent"
        implicitWidth: view.fixture.width || 245
        implicitHeight: view.fixture.height || 120
        PlainText { x: 12; y: 12; text: "Side card" }
    }
}
