import QtQuick
import Corvane.Charts

// The chart spinner in its 72-point chart frame.
Item {
    property var fixture: ({})
    readonly property var dump: ({})
    implicitWidth: 120
    implicitHeight: 72
    ChartSpinnerItem {
        anchors.fill: parent
    }
}
