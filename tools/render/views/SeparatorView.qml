import QtQuick
import Corvane.UI

// A card padded by 11 points with a full separator of bleed 11 between two lines.
Rectangle {
    property var fixture: ({})
    readonly property var dump: ({ width: rule.width, height: rule.height })
    color: "transparent"
    implicitWidth: 200
    implicitHeight: column.implicitHeight
    Column {
        id: column
        width: parent.width
        padding: 11
        PlainText { text: "Above"; width: 178 }
        FullSeparator { id: rule; width: 178; bleed: 11 }
        PlainText { text: "Below"; width: 178 }
    }
}
