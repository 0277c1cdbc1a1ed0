import QtQuick
import Corvane.UI

// "Sign Out?" with its confirm and cancel badges; a click on the label itself does nothing.
Row {
    id: question
    signal confirmed
    signal cancelled

    spacing: Metrics.tightSpacing

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: ask.implicitWidth + 14
        height: 24
        radius: Metrics.badgeRadius
        color: Colors.wash(0.12)
        PlainText {
            id: ask
            anchors.centerIn: parent
            text: "Sign Out?"
            font.pixelSize: Metrics.captionSize
            font.weight: Font.Medium
        }
        // Takes the click so that it never reaches the row.
        MouseArea {
            anchors.fill: parent
        }
    }
    InlineConfirmBadge {
        anchors.verticalCenter: parent.verticalCenter
        symbol: "checkmark"
        label: "Sign Out"
        onAction: question.confirmed()
    }
    InlineConfirmBadge {
        anchors.verticalCenter: parent.verticalCenter
        symbol: "xmark"
        label: "Cancel"
        highlighted: true
        onAction: question.cancelled()
    }
}
