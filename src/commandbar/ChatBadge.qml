import QtQuick
import Corvane.CommandBar
import Corvane.UI

// The chat being sent, in the input row: the agent's tile and the title cut short on a capsule.
// While `detailed`, its details card rises above it; the card takes no pointer, so the capsule
// alone says when the pointer comes and goes.
Item {
    id: root
    property sendPrefixValue badge
    property bool detailed: false
    property bool reduceMotion: false
    signal hover(bool over)

    implicitWidth: content.implicitWidth + 4 + 9
    implicitHeight: content.implicitHeight + 6

    Capsule {
        objectName: "chatBadge"
        anchors.fill: parent
        color: Colors.wash(root.detailed ? 0.2 : 0.14)
        hoverable: true
        onHoveredChanged: root.hover(hovered)
        Accessible.role: Accessible.StaticText
        Accessible.name: root.badge.accessibleName
    }
    Row {
        id: content
        x: 4
        y: 3
        spacing: 6
        HarnessBadge {
            anchors.verticalCenter: parent.verticalCenter
            width: 17
            height: 17
            harness: root.badge.harness
        }
        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.badge.shortTitle
            color: Colors.barText
        }
    }
    ChatDetails {
        objectName: "chatDetails"
        badge: root.badge
        y: -height - 9 + (root.detailed ? 0 : 3)
        opacity: root.detailed ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !root.reduceMotion
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
        Behavior on y {
            enabled: !root.reduceMotion
            NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
        }
    }
}
