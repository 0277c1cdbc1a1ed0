import QtQuick
import Corvane.UI

// A key cap followed by what the key does.
Row {
    id: hint
    property string key
    property string label

    spacing: Metrics.itemSpacing

    Keycap {
        key: hint.key
        anchors.verticalCenter: parent.verticalCenter
    }
    PlainText {
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: Metrics.keyLabelDrop
        text: hint.label
        font.pixelSize: Metrics.labelSize
        color: Colors.barSecondary
    }
}
