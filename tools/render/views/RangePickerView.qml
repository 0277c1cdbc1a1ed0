import QtQuick
import Corvane.Charts
import Corvane.Menu

// The date-range side card on the preview model, in its card frame. "clicks" (day keys) are
// picked in order, then "month" ("yyyy-MM") is shown; "menu": true opens the month menu.
Item {
    id: view
    property var fixture: ({})
    property MenuPanelModel panel: null
    readonly property var dump: ({ month: picker.rules.monthTitle, apply: picker.rules.applyText,
                                   applyEnabled: picker.rules.applyEnabled,
                                   canStepBack: picker.rules.canStepBack,
                                   canStepForward: picker.rules.canStepForward,
                                   cells: picker.rules.cells.count })
    implicitWidth: picker.implicitWidth + 24
    implicitHeight: picker.implicitHeight + 24

    Rectangle {
        x: 12
        y: 12
        width: picker.width
        height: picker.height
        radius: 10
        color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        RangePicker {
            id: picker
            companion: view.panel ? view.panel.companion : null
        }
    }
    // After the card's own load when it shows.
    function play() {
        for (const day of view.fixture.clicks || [])
            picker.rules.pick(day)
        if (view.fixture.month)
            picker.rules.showMonth(view.fixture.month)
        picker.monthMenuOpen = view.fixture.menu === true
    }
    Component.onCompleted: Qt.callLater(play)
}
