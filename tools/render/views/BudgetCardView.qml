import QtQuick
import "qrc:/menu"
import Corvane.Menu

// The budget card of the preview model's limit and window.
Item {
    id: view
    property var fixture: ({})
    required property MenuPanelModel panel
    readonly property var dump: section.budgetCard
    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    UsageSectionModel {
        id: section
        panel: view.panel
    }
    BudgetCard {
        id: card
        card: section.budgetCard
    }
}
