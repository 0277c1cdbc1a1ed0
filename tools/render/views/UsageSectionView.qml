import QtQuick
import Corvane.Menu

// The usage section on a panel surface, over the preview model, with a hover card open as the
// fixture says ("hover": "budget", "rate" or "rightRate"; "split": true folds out the cost
// split).
Item {
    id: root
    required property MenuSizing sizing
    required property MenuPanelModel panel
    property var fixture: ({})
    readonly property var dump: section.dump

    anchors.fill: parent
    implicitWidth: 368
    implicitHeight: section.y + section.implicitHeight + 16 + 36

    MenuSurface {
        anchors.fill: parent
        surfaceHeight: root.sizing.surfaceHeight
        caretX: root.sizing.caretX
    }
    UsageHistorySection {
        id: section
        x: 40
        y: 17
        width: 288
        panel: root.panel
    }
    Component.onCompleted: {
        const model = section.section
        const card = 2
        if (root.fixture.hover === "budget")
            model.budgetHover.set(card, true)
        else if (root.fixture.hover === "rate")
            model.rateHover.set(card, true)
        else if (root.fixture.hover === "rightRate")
            model.rightRateHover.set(card, true)
        if (root.fixture.split === true)
            model.toggleSplit()
    }
}
