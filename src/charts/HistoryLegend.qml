import QtQuick
import Corvane.UI
import Corvane.Charts

// The legend under the line chart (HistoryLegendModel has its rules). It runs under the
// chart's side insets to the edges of its container.
Item {
    id: legend
    property Companion companion: null
    property legendGroups groups
    property string metric: "cost"
    property Flag focusBox: null
    property Flag hidden: null
    property real inset: 0
    readonly property HistoryLegendModel rules: rules

    // Rows of entries stand 6 apart; the last one's gap is not the legend's.
    implicitHeight: Math.max(row.implicitHeight - 6, 0)
    // How much taller than one row of entries the legend has become by wrapping.
    readonly property real wrappedHeight: entries.count > 0
                                          ? implicitHeight - (entries.itemAt(0).height - 6) : 0

    HistoryLegendModel {
        id: rules
        companion: legend.companion
        groups: legend.groups
        metric: legend.metric
        focus: legend.focusBox
        hidden: legend.hidden
    }

    // Entries that do not fit wrap onto a further row: a mouse wheel does not scroll sideways,
    // and a cut entry hides its name and amount.
    Flow {
        id: row
        x: -legend.inset
        width: legend.width + 2 * legend.inset
        leftPadding: Math.max(legend.inset - 10, 0)
        rightPadding: Math.max(legend.inset - 10, 0)
        Repeater {
            id: entries
            model: rules.entries
            Item {
                id: entry
                required property string key
                required property string label
                required property string amount
                required property color color
                required property bool shown
                required property real emphasis
                required property string accessibleName

                width: content.implicitWidth + 20
                height: content.implicitHeight + 6
                Accessible.role: Accessible.Button
                Accessible.name: accessibleName
                Accessible.description: shown ? "Line shown" : "Line hidden"

                Row {
                    id: content
                    x: 10
                    spacing: Metrics.itemSpacing
                    opacity: entry.emphasis
                    Item {
                        width: 8
                        height: 10
                        // A hidden line shows a hollow ring of its colour.
                        Rectangle {
                            x: -0.75
                            y: 1.25
                            width: 9.5
                            height: 9.5
                            radius: 4.75
                            color: entry.shown ? entry.color : Colors.transparent
                            border.color: entry.color
                            border.width: 1.5
                        }
                    }
                    Column {
                        spacing: Metrics.lineSpacing
                        PlainText {
                            text: entry.label
                            font.pixelSize: Metrics.detailSize
                        }
                        PlainText {
                            text: entry.amount
                            font.pixelSize: Metrics.detailSize
                            font.weight: Font.Medium
                            color: Colors.mutedText
                        }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: legend.rules.entered(entry.key)
                    onExited: legend.rules.left(entry.key)
                    onClicked: legend.rules.toggle(entry.key)
                }
            }
        }
    }
}
