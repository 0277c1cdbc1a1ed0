import QtQuick
import Corvane.UI

// Why a session or desktop app needs a restart, when the settings changed and what a restart
// does: the hover card of a restart link, 230 points wide.
Column {
    id: card
    // RestartSessionRowModel's or RestartAppControlModel's "card".
    property var texts: ({})

    width: 230
    padding: 11
    spacing: Metrics.itemSpacing
    Item {
        width: card.width - 22
        height: title.implicitHeight
        PlainText {
            id: title
            text: card.texts.title || ""
            font.pixelSize: Metrics.detailSize
            font.weight: Font.DemiBold
        }
        PlainText {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: card.texts.when || ""
            font.pixelSize: Metrics.captionSize
            color: Colors.mutedText
        }
    }
    PlainText {
        width: card.width - 22
        lines: 0
        text: card.texts.reason || ""
        font.pixelSize: Metrics.captionSize
        color: Colors.wash(0.82)
    }
    PlainText {
        width: card.width - 22
        lines: 0
        text: card.texts.effect || ""
        font.pixelSize: Metrics.captionSize
        color: Colors.mutedText
    }
}
