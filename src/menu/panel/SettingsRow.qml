import QtQuick
import Corvane.UI
import Corvane.Menu

// "Settings": hovering or clicking opens the settings side card beside the panel; a click pins
// it, and it stays while a shortcut is being recorded in it.
ActionRow {
    id: row
    property MenuBody body
    property var element
    // The settings card's content (the side cards' own view), 245 points wide.
    property Component card: null
    readonly property SettingsRowModel rules: rules

    title: "Settings"
    symbol: "gearshape"
    chevron: true
    wideHover: true
    onAction: rules.clicked()
    onHoveredChanged: rules.rowHovered(hovered)

    SettingsRowModel {
        id: rules
        panel: row.body ? row.body.panel : null
    }
    SnappyPopover {
        anchors.fill: parent
        isPresented: rules.presented
        beside: true
        interactive: true
        leading: false
        popsIn: false
        animatesLayout: false
        onDismissed: rules.dismissed()
        content: Component {
            Item {
                implicitWidth: 245
                implicitHeight: loader.item ? loader.implicitHeight : 0
                HoverHandler {
                    onHoveredChanged: rules.cardHovered(hovered)
                }
                Loader {
                    id: loader
                    width: 245
                    sourceComponent: row.card
                }
            }
        }
    }
}
