import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// "Vistrel API Keys": how many of the hosted agent service's keys are set; a click opens their
// editor.
HoverButton {
    id: row
    property Companion companion: null
    readonly property VistrelKeysRowModel rules: rules

    width: parent ? parent.width : implicitWidth
    horizontalInset: 5
    implicitHeight: 32
    Accessible.name: "Vistrel API Keys"
    Accessible.description: rules.status
    onClicked: rules.edit()

    VistrelKeysRowModel {
        id: rules
        companion: row.companion
    }

    Item {
        width: parent.width
        height: row.height
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, end.x - 4)
            text: "Vistrel API Keys"
        }
        Row {
            id: end
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.itemSpacing
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: rules.status
                font.pixelSize: Metrics.detailSize
                color: rules.needsNewKey ? Colors.problem : Colors.mutedText
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                name: "chevron.right"
                pointSize: 12
                color: Colors.mutedText
            }
        }
    }
}
