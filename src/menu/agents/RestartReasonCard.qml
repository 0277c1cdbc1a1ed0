import QtQuick
import Corvane.UI

// Why a session or desktop app needs a restart, when the settings changed and what a restart
// does: the hover card of a restart link, 230 points wide.
Column {
    id: card
    // As the card of a RestartSessionRowModel's or RestartAppControlModel's view has them.
    property string title
    property string when
    property string reason
    property string effect

    width: 230
    padding: 11
    spacing: Metrics.itemSpacing
    Item {
        width: card.width - 22
        height: titleText.implicitHeight
        PlainText {
            id: titleText
            text: card.title
            font.pixelSize: Metrics.detailSize
            font.weight: Font.DemiBold
        }
        PlainText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: card.when
            font.pixelSize: Metrics.captionSize
            color: Colors.mutedText
        }
    }
    PlainText {
        width: card.width - 22
        lines: 0
        text: card.reason
        font.pixelSize: Metrics.captionSize
        color: Colors.wash(0.82)
    }
    PlainText {
        width: card.width - 22
        lines: 0
        text: card.effect
        font.pixelSize: Metrics.captionSize
        color: Colors.mutedText
    }
}
