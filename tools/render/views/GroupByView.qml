import QtQuick
import Corvane.Charts
import Corvane.Menu

// The group-by button over the picker's content on the preview model; "metric" ("tokens")
// switches the metric first.
Item {
    id: view
    property var fixture: ({})
    property MenuPanelModel panel: null
    readonly property var dump: ({ label: button.rules.label, metric: button.rules.metric,
                                   groupings: button.rules.groupings.count })
    implicitWidth: Math.max(button.implicitWidth, picker.implicitWidth) + 40
    implicitHeight: button.implicitHeight + picker.implicitHeight + 48

    GroupByButton {
        id: button
        x: 12
        y: 12
        companion: view.panel ? view.panel.companion : null
    }
    Rectangle {
        x: 12
        y: button.y + button.height + 12
        width: picker.width + 16
        height: picker.height + 16
        radius: 10
        color: Qt.rgba(32 / 255, 31 / 255, 30 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        GroupByPicker {
            id: picker
            x: 8
            y: 8
            rules: button.rules
        }
    }
    Component.onCompleted: if (view.fixture.metric) button.rules.selectMetric(view.fixture.metric)
}
