import QtQuick
import Corvane.UI
import Corvane.Menu

// Under an agent whose integration is too old for the CLI: the update note and an "Update"
// link (or "Updating…"), lined up under the agent's name; shown only while the agent is off.
Item {
    id: update
    required property HarnessRowGroupModel group
    readonly property bool shown: group.view.updateNote !== ""
    readonly property color muted: Colors.mutedText

    visible: shown
    width: parent ? parent.width : Metrics.menuPanelWidth
    // 8 points below it; pulled up 4 towards the row.
    implicitHeight: shown ? Math.max(20, note.implicitHeight) - 4 + 8 : 0

    Item {
        x: 42
        y: -4
        width: update.width - 42
        height: Math.max(20, note.implicitHeight)
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: 5
            radius: 2.5
            color: Colors.corvaneAccent
        }
        PlainText {
            id: note
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            width: end.x - 6 - x
            wrapMode: Text.Wrap
            maximumLineCount: 2
            text: update.group.view.updateNote
            font.pixelSize: Metrics.captionSize
            color: update.muted
        }
        Item {
            id: end
            x: parent.width - width
            width: update.group.view.updating ? busy.implicitWidth : link.implicitWidth
            height: parent.height
            PlainText {
                id: busy
                anchors.verticalCenter: parent.verticalCenter
                visible: update.group.view.updating
                text: "Updating…"
                font.pixelSize: Metrics.captionSize
                color: update.muted
            }
            RestartLink {
                id: link
                anchors.verticalCenter: parent.verticalCenter
                visible: !update.group.view.updating
                title: "Update"
                icon: "arrow.down.circle"
                onAction: update.group.updateHarness()
                Accessible.name: update.group.view.updateNote
            }
        }
    }
}
