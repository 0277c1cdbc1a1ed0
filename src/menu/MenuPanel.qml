import QtQuick
import "qrc:/charts"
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

    UsageHistorySection {
        visible: body.panel.connected
        width: body.width - body.leftPadding - body.rightPadding
        panel: body.panel
    }
    Item {
        visible: body.panel.connected
        width: body.width - body.leftPadding - body.rightPadding
        height: 16 + 9 + 1
        FullSeparator { y: 16 - 4; bleed: body.leftPadding }
    }
    ActionRow {
        width: body.width - body.leftPadding - body.rightPadding
        title: "Quit"
        symbol: "power"
        wideHover: true
        onAction: body.panel.quit()
    }
}
