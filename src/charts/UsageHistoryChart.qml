import QtQuick
import Corvane.UI
import Corvane.Charts

// The frame of a history chart (UsageHistoryChartModel has its rules): the line chart, the
// empty state, the donut, the failed state with "Retry", or the spinner while the model is
// not `loaded` yet. `retried` runs the host's retry; the frame loads nothing itself. The rules'
// id is not `rules`: inside a chart, that name is the chart's own.
Item {
    id: frame
    property Companion companion: null
    property historyRange range
    property string metric: "cost"
    property usageHistory history
    property bool loaded: false
    property bool failed: false
    property real edgeInset: 17
    property bool legendLoading: false
    readonly property UsageHistoryChartModel rules: frameRules
    signal retried

    implicitWidth: Metrics.menuPanelWidth
    // A legend that wraps onto further rows makes a line chart taller by them.
    // To qmllint the loader's item is a QObject; legendWrap is read of the line chart only.
    implicitHeight: frameRules.state === UsageHistoryChartModel.Donut
                    ? Math.max(132, loader.implicitHeight + 4)
                  : frameRules.state === UsageHistoryChartModel.Line && loader.item
                    ? frameRules.height + loader.item.legendWrap // qmllint disable type
                  : frameRules.height

    UsageHistoryChartModel {
        id: frameRules
        history: frame.history
        loaded: frame.loaded
        failed: frame.failed
        range: frame.range
        metric: frame.metric
    }
    Component.onDestruction: frameRules.leftScreen()
    onVisibleChanged: if (!visible) frameRules.leftScreen()

    Loader {
        id: loader
        width: frame.width
        y: frameRules.state === UsageHistoryChartModel.Line ? 0
                                       : frameRules.state === UsageHistoryChartModel.Empty
                                         || frameRules.state === UsageHistoryChartModel.Donut
                                         ? 4 + Math.max(0, (frame.height - 4 - height) / 2)
                                         : (frame.height - height) / 2
        sourceComponent: frameRules.state === UsageHistoryChartModel.Line ? line
                       : frameRules.state === UsageHistoryChartModel.Empty ? emptyState
                       : frameRules.state === UsageHistoryChartModel.Donut ? donut
                       : frameRules.state === UsageHistoryChartModel.Failed ? failure : spinner
    }
    Component {
        id: line
        HistoryLine {
            companion: frame.companion
            history: frame.history
            metric: frame.metric
            reveal: frameRules.reveal
            hidden: frameRules.hidden
            legendInset: frame.edgeInset
            legendLoading: frame.legendLoading
        }
    }
    Component {
        id: emptyState
        HistoryEmpty {
            range: frame.range
        }
    }
    Component {
        id: donut
        HistoryDonut {
            history: frame.history
            metric: frame.metric
            showOther: frameRules.other
        }
    }
    Component {
        id: failure
        Column {
            spacing: Metrics.groupSpacing
            PlainText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Usage for this window is unavailable."
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: retry.implicitWidth
                height: retry.implicitHeight
                Accessible.role: Accessible.Button
                Accessible.name: "Retry"
                PlainText {
                    id: retry
                    text: "Retry"
                    font.pixelSize: Metrics.detailSize
                    font.weight: Font.Medium
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: frame.retried()
                }
            }
        }
    }
    Component {
        id: spinner
        ChartSpinnerItem {
            height: 72
            Component.onCompleted: frameRules.spinnerShown()
        }
    }
}
