import QtQuick
import Corvane.Menu

// The panel's body, under the caret strip. The usage area, the restart prompts, the agent and
// spend rows, account, connectors and settings join it above the quit row that ends it.
Column {
    id: body
    required property MenuPanelModel panel

    width: 312
    topPadding: 8
    bottomPadding: 8
    leftPadding: 12
    rightPadding: 12

    ActionRow {
        width: body.width - body.leftPadding - body.rightPadding
        title: "Quit"
        symbol: "power"
        wideHover: true
        onAction: body.panel.quit()
    }
}
