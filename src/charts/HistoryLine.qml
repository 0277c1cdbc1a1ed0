import QtQuick
import Corvane.UI
import Corvane.Charts

// The line chart of a usage history (HistoryLineModel has its rules): the 100-point plot with
// its dashed grid and labels, the hovered day's marks and card, the day axis and the legend.
// `hidden` is the chart's own box of hidden lines; without one the companion's are used.
// `reveal` asks for the lines to draw in as the chart first shows; the chart clears it.
Column {
    id: chart
    property Companion companion: null
    property usageHistory history
    property string metric: "cost"
    property Flag reveal: null
    property Flag hidden: null
    property real legendInset: 17
    property bool legendLoading: false
    readonly property HistoryLineModel rules: rules
    readonly property HoverFlags hover: hover
    // What a wrapped legend adds to the chart's usual height.
    readonly property real legendWrap: legend.wrappedHeight
    property bool ready: false

    Flag { id: focusedLine }
    HoverFlags { id: hover }
    HistoryLineModel {
        id: rules
        companion: chart.companion
        history: chart.history
        metric: chart.metric
        reveal: chart.reveal
        hidden: chart.hidden
        focus: focusedLine
        hover: hover
        width: plot.width
    }
    // A host that switches charts may drop this one before the next turn comes.
    // This qmllint takes Qt.callLater for a QJSValue property.
    Component.onCompleted: Qt.callLater(() => { if (chart) { chart.ready = true; rules.appear() } }) // qmllint disable type

    Item {
        id: plot
        width: chart.width
        height: 100
        // What it draws past its frame (marks, the card's anchor) lies above the axis and legend.
        z: 1
        Accessible.role: Accessible.Chart
        Accessible.name: "Usage by day"
        Accessible.description: rules.accessibilityValue

        HistoryDayCardHost {
            anchors.fill: parent
            chart: rules
            hover: hover.day
        }
        // The grid cross-fades to a new scale instead of moving its labels.
        ListView {
            anchors.fill: parent
            interactive: false
            opacity: rules.appeared ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
            model: rules.grid
            delegate: Item {
                id: row
                required property real at
                required property string label
                width: plot.width
                height: 0
                DashedLine {
                    x: 38
                    y: row.at - 0.5
                    width: row.width - 38
                    height: 1
                    color: Colors.wash(0.14)
                    dash: [2, 4]
                }
                PlainText {
                    width: 32
                    y: row.at - height / 2
                    text: row.label
                    font.pixelSize: Metrics.captionSize
                    color: Colors.wash(0.7)
                    horizontalAlignment: rules.ownToggles ? Text.AlignLeft : Text.AlignRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    elide: Text.ElideNone
                    opacity: rules.labelsShown ? 1 : 0
                }
            }
            add: Transition {
                enabled: chart.ready
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
            }
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: 200 }
            }
        }
        DashedLine {
            x: 38
            y: plot.height - 1
            width: plot.width - 38
            height: 1
            color: Colors.wash(0.22)
            opacity: rules.appeared ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        }
        HoverAwarePlotLines {
            anchors.fill: parent
            model: rules.plotModel
            hover: hover.day
            gutter: 38
            topInset: 8
        }
        HistoryHoverMarks {
            anchors.fill: parent
            chart: rules
            // A ::Flag (QQuickItem's Flag enum shadows the kit's), which qmllint cannot name.
            hover: hover.day // qmllint disable type
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            onEntered: rules.hoverAt(mouseX)
            onPositionChanged: mouse => rules.hoverAt(mouse.x)
            onExited: rules.hoverLeft()
        }
    }
    HistoryAxis {
        width: chart.width
        dates: rules.dates
        opacity: rules.appeared ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
    }
    Item {
        width: chart.width
        height: legend.implicitHeight + 14
        HistoryLegend {
            id: legend
            y: 14
            width: parent.width
            companion: chart.companion
            groups: rules.legendGroups
            metric: chart.metric
            focusBox: focusedLine
            hidden: chart.hidden
            inset: chart.legendInset
            enabled: !chart.legendLoading
            opacity: rules.appeared && !chart.legendLoading ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
        ChartSpinnerItem {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 14
            width: 18
            height: 18
            visible: opacity > 0
            opacity: chart.legendLoading ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }
}
