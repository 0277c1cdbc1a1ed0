import QtQuick
import Corvane.UI
import Corvane.Menu

// In place of the usage section when the account's usage could not be read: a note and Retry,
// which starts a normal refresh. The body shows it also in place of the sign-in row when no
// account status could be read at all, with its own texts.
Rectangle {
    id: card
    property MenuBody body
    property var element
    property string title: "Spend unavailable"
    property string detail: "Couldn't load today's usage."
    property string retryName: "Retry loading usage"

    implicitHeight: Math.max(texts.implicitHeight, retry.implicitHeight) + 16
    radius: Metrics.hoverRadius
    color: Colors.wash(0.035)

    Column {
        id: texts
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: retry.x - x - 4 - 8
        spacing: Metrics.textSpacing
        PlainText {
            width: parent.width
            text: card.title
            font.weight: Font.DemiBold
        }
        PlainText {
            width: parent.width
            text: card.detail
            font.pixelSize: Metrics.detailSize
            color: Colors.mutedText
        }
    }
    HoverButton {
        id: retry
        x: card.width - 10 - width
        anchors.verticalCenter: parent.verticalCenter
        horizontalInset: 6
        implicitWidth: retryLabel.implicitWidth + 12
        implicitHeight: retryLabel.implicitHeight + 12
        Accessible.name: card.retryName
        onClicked: card.body.retry()
        Row {
            id: retryLabel
            y: 6
            spacing: 5
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "arrow.clockwise"
                pointSize: 12
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Retry"
                font.pixelSize: Metrics.labelSize
            }
        }
    }
}
