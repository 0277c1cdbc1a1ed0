import QtQuick
import Corvane.UI
import Corvane.Menu

// A panel root with a side card beside a row and a selector list under a control below it,
// opened as the fixture says ("list", "card": true or false).
Item {
    id: root
    required property MenuSizing sizing
    property var fixture: ({})
    readonly property var dump: ({ list: list.isPresented, card: card.isPresented })

    anchors.fill: parent
    implicitWidth: 368
    implicitHeight: column.y + column.implicitHeight + 12 + 36

    MenuSurface {
        anchors.fill: parent
        surfaceHeight: root.sizing.surfaceHeight
        caretX: root.sizing.caretX
    }
    Column {
        id: column
        x: 40
        y: 21
        width: 288
        spacing: 6
        ActionRow {
            width: 288
            title: "Settings"
            symbol: "gearshape"
            chevron: true
            wideHover: true
            SnappyPopover {
                id: card
                anchors.fill: parent
                beside: true
                animatesLayout: true
                isPresented: root.fixture.card !== false
                onDismissed: isPresented = false
                content: Component {
                    Column {
                        width: 245
                        padding: 12
                        spacing: 6
                        PlainText { text: "Settings"; font.weight: Font.DemiBold }
                        PlainText { text: "Status item shows spend today"; font.pixelSize: 11 }
                        PlainText { text: "Launch at login"; font.pixelSize: 11 }
                    }
                }
            }
        }
        Rectangle {
            width: 110
            height: 24
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.07)
            PlainText { anchors.centerIn: parent; text: "Range"; font.pixelSize: 11 }
            SnappyPopover {
                id: list
                anchors.fill: parent
                leading: true
                isPresented: root.fixture.list !== false
                onDismissed: isPresented = false
                content: Component {
                    Column {
                        padding: 8
                        spacing: 4
                        Repeater {
                            model: ["Today", "Last 7 days", "This month", "Last month"]
                            PlainText { required property string modelData; text: modelData; width: 160 }
                        }
                    }
                }
            }
        }
    }
}
