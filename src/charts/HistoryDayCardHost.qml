import QtQuick
import Corvane.UI
import Corvane.Charts

// The day card's anchor behind the plot: the card stands beside the panel while a day is
// hovered and no side card is open, takes no pointer, and refits only when the chart's
// content changes. Closing it from outside clears the hovered day; the card keeps its day.
Item {
    id: host
    required property HistoryLineModel chart
    required property Flag hover
    readonly property bool presented: popover.isPresented

    SnappyPopover {
        id: popover
        anchors.fill: parent
        isPresented: host.hover.value !== undefined && host.hover.value !== null
                     && !host.chart.sideCardOpen
        beside: true
        interactive: false
        leading: false
        popsIn: false
        animatesLayout: false
        contentRevision: host.chart.revision & 0x7fffffff
        onDismissed: host.hover.value = undefined
        content: Component {
            HistoryDayCard {
                rules: host.chart.dayCard
            }
        }
    }
}
