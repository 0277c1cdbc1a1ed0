import QtQuick
import Corvane.UI
import Corvane.Charts

// What a chart shows for a range without usage: a dashed ring with a dash in it, beside the
// title and a line saying when spend will show up.
Item {
    id: empty
    property historyRange range
    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: 120

    HistoryEmptyModel {
        id: rules
        range: empty.range
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: rules.title + " " + hint.text

    HistoryEmptyRing {
        id: ring
        y: (empty.height - 120) / 2
        width: 120
        height: 120
        PlainText {
            anchors.centerIn: parent
            text: "—"
            font.pixelSize: Metrics.figureSize
            font.weight: Font.DemiBold
            opacity: 0.45
        }
    }
    Column {
        x: 132
        width: empty.width - 132
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        PlainText {
            text: rules.title
            font.pixelSize: Metrics.labelSize
            font.weight: Font.DemiBold
        }
        PlainText {
            id: hint
            width: parent.width
            text: "Spend by model shows up here once Corvane handles a request."
            font.pixelSize: Metrics.detailSize
            color: Colors.mutedText
            wrapMode: Text.WordWrap
            maximumLineCount: 100
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.ceil(font.pixelSize * 1.21) + 1.5
        }
    }
}
