import QtQuick
import Corvane.Menu

// The budget card of the preview model's limit and window.
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: section.budgetCard
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    UsageHistorySectionModel {
        id: section
        panel: view.panel
    }
    BudgetCard {
        id: card
        section: section
    }
}
