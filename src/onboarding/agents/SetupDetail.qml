import QtQuick
import QtQuick.Layouts
import Corvane.UI

// An agent's hover card lines: "Corvane" and "Connectors", each with its state now and, when
// the setup changes it, an arrow to the state after it.
Item {
    id: detail
    // SetupDetail::lines(): {routing, connectors, padded}.
    property var lines: ({})
    readonly property real inset: lines.padded === false ? 0 : 12
    readonly property real insetV: lines.padded === false ? 0 : 9
    implicitWidth: grid.implicitWidth + 2 * inset
    implicitHeight: grid.implicitHeight + 2 * insetV

    GridLayout {
        id: grid
        x: detail.inset
        y: detail.insetV
        columns: 3
        columnSpacing: 7
        rowSpacing: 5
        Repeater {
            model: [detail.lines.routing || ({}), detail.lines.connectors || ({})]
            delegate: Symbol {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 0
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                pointSize: 10
                name: modelData.symbol || ""
                color: modelData.lit ? Colors.pelmYellow : Colors.alpha(Colors.hushed, 0.6)
            }
        }
        Repeater {
            model: [detail.lines.routing || ({}), detail.lines.connectors || ({})]
            delegate: Text {
                required property var modelData
                required property int index
                Layout.row: index
                Layout.column: 1
                text: modelData.title || ""
                textFormat: Text.PlainText
                font: Typeface.pelm(11, Font.Medium)
                color: Colors.headingInk
            }
        }
        Repeater {
            model: [detail.lines.routing || ({}), detail.lines.connectors || ({})]
            delegate: Row {
                id: words
                required property var modelData
                required property int index
                readonly property bool changes: (modelData.planned || "").length > 0
                Layout.row: index
                Layout.column: 2
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                Layout.leftMargin: 10
                spacing: 4
                Text {
                    text: words.modelData.now || ""
                    textFormat: Text.PlainText
                    font: Typeface.pelm(11)
                    color: Colors.hushed
                }
                Symbol {
                    visible: words.changes
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    pointSize: 8
                    name: "arrow.right"
                    color: Colors.hushed
                }
                Text {
                    visible: words.changes
                    text: words.modelData.planned || ""
                    textFormat: Text.PlainText
                    font: Typeface.pelm(11)
                    color: Colors.headingInk
                }
            }
        }
    }
}
