import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// "Shortcut": the search shortcut as key caps in a record button, a reset to the standard one,
// and while recording a hint line (or the recorder's problem) below.
Item {
    id: row
    property Companion companion: null
    readonly property SearchShortcutRowModel rules: rules
    readonly property color muted: Colors.mutedText

    width: parent ? parent.width : implicitWidth
    implicitHeight: line.height + (hint.visible ? hint.implicitHeight + 6 : 0)

    SearchShortcutRowModel {
        id: rules
        companion: row.companion
    }

    Item {
        id: line
        x: 5
        width: row.width - 10
        height: Math.max(32, record.height)
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Shortcut"
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.itemSpacing
            Item {
                objectName: "reset"
                visible: rules.showsReset
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                Accessible.role: Accessible.Button
                Accessible.name: rules.resetName
                Accessible.description: rules.resetTip
                Accessible.onPressAction: rules.reset()
                Symbol {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    name: "arrow.counterclockwise"
                    pointSize: 12
                    color: row.muted
                }
                MouseArea {
                    id: resetMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: rules.reset()
                }
                HelpTip {
                    text: rules.resetTip
                    hovered: resetMouse.containsMouse
                }
            }
            Item {
                id: record
                anchors.verticalCenter: parent.verticalCenter
                width: caps.implicitWidth + 6
                height: Math.max(26, caps.implicitHeight)
                Accessible.role: Accessible.Button
                Accessible.name: "Search shortcut"
                Accessible.description: rules.accessibleValue
                Accessible.onPressAction: rules.record()
                Rectangle {
                    anchors.fill: parent
                    radius: Metrics.hoverRadius
                    visible: rules.recording
                    color: Colors.alpha(rules.frameColor, 0.1)
                    border.width: 1
                    border.color: rules.frameColor
                }
                Row {
                    id: caps
                    x: 3
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Metrics.textSpacing
                    Repeater {
                        model: rules.keycaps
                        delegate: Keycap {
                            required property string modelData
                            key: modelData
                        }
                    }
                    PlainText {
                        visible: rules.keycaps.length === 0
                        leftPadding: 4
                        rightPadding: 4
                        text: rules.placeholder
                        font.pixelSize: Metrics.detailSize
                        color: row.muted
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: rules.record()
                }
            }
        }
    }
    PlainText {
        id: hint
        y: line.height
        anchors.right: parent.right
        anchors.rightMargin: 5
        visible: rules.recording
        text: rules.hint
        font.pixelSize: Metrics.detailSize
        color: rules.problem ? Colors.problem : row.muted
    }
}
