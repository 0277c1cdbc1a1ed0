import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// Everything that stands for one agent in the panel's list: its row (with a desktop app's
// restart inline when that app is all that waits), under it the note that the CLI updated its
// connection settings and the group of its sessions and apps to restart, and last its update
// row.
Column {
    id: group
    property Companion companion: null
    property string harness
    readonly property var dump: ({ group: groupRules.view, row: agent.dump })
    readonly property color muted: Colors.mutedText

    HarnessRowGroupModel {
        id: groupRules
        companion: group.companion
        harness: group.harness
    }

    width: parent ? parent.width : 278

    Item {
        width: group.width
        height: agent.height + groupRules.view.rowBottomPadding
        CleanHarnessRow {
            id: agent
            objectName: "agentRow"
            x: -6
            width: group.width + 12
            companion: group.companion
            harness: group.harness
            inlineRestartApp: groupRules.view.inlineApp
        }
    }
    // With the inline app: the dotted note that the connection settings changed.
    Item {
        visible: groupRules.under === HarnessRowGroupKinds.InlineNote
        width: group.width
        height: visible ? inlineNote.height + 7 : 0
        Row {
            id: inlineNote
            x: 42
            y: -2
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 5
                height: 5
                radius: 2.5
                color: Colors.corvaneAccent
            }
            PlainText {
                text: "Updated Corvane connection settings"
                font.pixelSize: Metrics.captionSize
                color: group.muted
            }
        }
    }
    Item {
        visible: groupRules.under === HarnessRowGroupKinds.Sessions && groupRules.view.pendingUpdate
        width: group.width
        height: visible ? updatedText.implicitHeight + 4 : 0
        PlainText {
            id: updatedText
            x: 42
            text: "Updated Corvane connection settings"
            font.pixelSize: Metrics.captionSize
            color: group.muted
        }
    }
    Item {
        visible: groupRules.under === HarnessRowGroupKinds.Sessions
        width: group.width
        height: visible ? sessions.implicitHeight - 4 + 8 : 0
        HarnessRestartSessions {
            id: sessions
            width: group.width - 42
            companion: group.companion
            rules: groupRules
            named: false
        }
    }
    HarnessUpdateRow {
        width: group.width
        group: groupRules
    }
}
