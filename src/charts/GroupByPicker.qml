import QtQuick
import Corvane.UI
import Corvane.Charts

// The group-by side card's content: the cost and tokens pills, the heading "Group by" and a
// row per grouping the range offers, the one in effect in semibold.
Column {
    id: picker
    required property GroupByPickerModel rules
    spacing: 0
    width: Math.max(pills.implicitWidth, rows.implicitWidth, 160)

    PillControl {
        id: pills
        items: ["cost", "tokens"]
        labels: ["Cost", "Tokens"]
        selection: picker.rules.metric
        horizontalPadding: 0
        minWidth: 63
        pillHeight: 20
        onSelected: item => picker.rules.selectMetric(item)
    }
    PlainText {
        leftPadding: 8
        rightPadding: 8
        topPadding: 10
        bottomPadding: 6
        text: "Group by"
        font.pixelSize: Metrics.detailSize
        color: Colors.mutedText
    }
    Column {
        id: rows
        width: picker.width
        spacing: 3
        Repeater {
            model: picker.rules.groupings
            HoverButton {
                id: row
                required property string key
                required property string title
                required property bool current
                width: rows.width
                implicitHeight: Math.max(28, text.implicitHeight)
                horizontalInset: 8
                selected: row.current
                Accessible.role: Accessible.Button
                Accessible.name: title
                Accessible.description: current ? "Selected" : "Not selected"
                onClicked: picker.rules.selectGrouping(key)
                PlainText {
                    id: text
                    height: row.height
                    verticalAlignment: Text.AlignVCenter
                    text: row.title
                    font.pixelSize: Metrics.bodySize
                    font.weight: row.current ? Font.DemiBold : Font.Normal
                }
            }
        }
    }
}
