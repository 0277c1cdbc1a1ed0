import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// Above the agents' rows: the note a restart left for the person (with "Open Settings" while a
// terminal refuses to be controlled) and, for two or more sessions, the restart-all row.
Column {
    id: prompts
    property Companion companion: null
    // "note" or "all" for one of the two alone (the panel places them apart); "" for both.
    property string part: ""
    readonly property var dump: rules.view
    readonly property color accent: Colors.corvaneAccent

    RestartPromptsModel {
        id: rules
        companion: prompts.companion
    }

    width: parent ? parent.width : 278
    spacing: 0

    Item {
        visible: prompts.part !== "all" && rules.view.note !== ""
        width: prompts.width
        height: visible ? banner.height + 10 : 0
        Rectangle {
            id: banner
            width: parent.width
            height: bannerRow.implicitHeight + 22
            radius: Metrics.cardRadius
            color: Colors.alpha(Colors.corvaneAccent, 0.1)
            border.width: 1
            border.color: Colors.alpha(Colors.corvaneAccent, 0.35)
            Row {
                id: bannerRow
                x: 11
                y: 11
                width: parent.width - 22
                spacing: 9
                Symbol {
                    y: 1
                    width: 14
                    height: 14
                    name: "exclamationmark.triangle"
                    pointSize: 12
                    color: prompts.accent
                }
                Column {
                    width: bannerRow.width - 23
                    spacing: Metrics.groupSpacing
                    PlainText {
                        width: parent.width
                        lines: 0
                        text: rules.view.note
                        font.pixelSize: Metrics.labelSize
                    }
                    Rectangle {
                        visible: rules.view.settingsShown
                        width: parent.width
                        height: 26
                        radius: Metrics.fieldRadius
                        color: prompts.accent
                        Accessible.role: Accessible.Button
                        Accessible.name: "Open Settings"
                        Accessible.description: rules.view.settingsHint
                        PlainText {
                            anchors.centerIn: parent
                            text: "Open Settings"
                            font.pixelSize: Metrics.labelSize
                            font.weight: Font.DemiBold
                            color: Colors.ink
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: rules.openSettings()
                        }
                    }
                }
            }
        }
    }
    Item {
        visible: prompts.part !== "note" && rules.view.restartAllShown
        width: prompts.width
        height: visible ? 28 : 0
        PlainText {
            y: 10 - height / 2
            text: rules.view.restartAllText
            font.pixelSize: Metrics.captionSize
            color: Colors.mutedText
        }
        RestartLink {
            x: parent.width - width
            y: 1
            title: rules.view.restartAllTitle
            icon: "arrow.clockwise"
            filled: rules.view.restartAllConfirming
            onAction: rules.restartAll()
            Accessible.description: rules.view.restartAllHint
        }
    }
}
