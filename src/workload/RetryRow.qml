import QtQuick
import Corvane.UI

// A load that failed: its sentence, and the Retry beside it that loads again.
Cell {
    id: row
    property alias text: sentence.text
    property alias font: sentence.font
    property alias color: sentence.color
    signal retry

    PlainText {
        id: sentence
        width: parent.width - Metrics.sectionSpacing - button.width
        anchors.verticalCenter: parent.verticalCenter
        lines: 2
    }
    PlainText {
        id: button
        anchors.verticalCenter: parent.verticalCenter
        text: "Retry"
        font: Typeface.pelm(Metrics.bodySize, Font.Medium)
        color: Colors.glassInk
        Accessible.role: Accessible.Button
        Accessible.name: "Retry"
        Accessible.onPressAction: row.retry()
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            onClicked: row.retry()
        }
    }
}
