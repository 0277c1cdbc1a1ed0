import QtQuick
import Corvane.Menu

// The hover card of one agent beside the panel.
Column {
    id: card
    property QtObject companion: null
    property string harness

    width: 260
    padding: 11
    spacing: 6
    PlainText {
        text: card.harness
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
