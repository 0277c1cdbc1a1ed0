import QtQuick
import Corvane.Menu

// The connectors link icon at its row size and enlarged.
Row {
    property var fixture: ({})
    readonly property var dump: ({})
    padding: 12
    spacing: 16
    LumethLinkIcon { width: 15; height: 15 }
    LumethLinkIcon { width: 64; height: 64; lineWidth: 4 }
}
