import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// One running session that needs a restart: its terminal and folder, what stands at its end
// (the two-click restart link with its reason card, or why it has none) and a right-click menu.
Item {
    id: row
    property Companion companion: null
    required property string session
    property bool named: false
    readonly property color muted: Colors.mutedText

    RestartSessionRowModel {
        id: rules
        companion: row.companion
        session: row.session
        named: row.named
    }
    Flag {
        id: menuOpen
        value: false
    }

    width: parent ? parent.width : 270
    height: 20

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: menuOpen.value = true
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 5
        height: 5
        radius: 2.5
        color: Colors.corvaneAccent
    }
    TwoToneText {
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, end.x - 6 - x)
        height: implicitHeight
        middle: true
        lead: rules.view.label
        tail: rules.view.folder
        leadColor: Colors.wash(0.82)
        tailColor: row.muted
        font: Qt.font({ family: Typeface.family, pixelSize: Metrics.captionSize })
        Accessible.role: Accessible.StaticText
        Accessible.name: rules.view.label + rules.view.folder
        Accessible.description: rules.view.reason
    }
    Item {
        id: end
        x: row.width - width
        width: rules.view.trailing === RestartSessionRowKinds.Link ? link.implicitWidth : note.implicitWidth
        height: 20
        PlainText {
            id: note
            anchors.verticalCenter: parent.verticalCenter
            visible: rules.view.trailing !== RestartSessionRowKinds.Link
            text: rules.view.trailingText
            font.pixelSize: Metrics.captionSize
            color: row.muted
            Accessible.description: rules.view.trailingHint
        }
        RestartLink {
            id: link
            objectName: "restartLink"
            anchors.verticalCenter: parent.verticalCenter
            visible: rules.view.trailing === RestartSessionRowKinds.Link
            title: rules.view.linkTitle
            icon: "arrow.clockwise"
            filled: rules.view.confirming
            onAction: rules.request()
            Accessible.description: rules.view.linkHint
            HoverHandler {
                onHoveredChanged: rules.hover(hovered)
            }
            SnappyPopover {
                anchors.fill: parent
                isPresented: rules.view.cardShown
                interactive: false
                content: Component {
                    RestartReasonCard {
                        title: rules.view.card.title
                        when: rules.view.card.when
                        reason: rules.view.card.reason
                        effect: rules.view.card.effect
                    }
                }
                onDismissed: rules.hover(false)
            }
        }
    }
    SnappyPopover {
        anchors.fill: parent
        isPresented: menuOpen.value === true
        content: Component {
            Column {
                width: 200
                padding: 4
                ActionRow {
                    width: 192
                    title: "Copy Resume Command"
                    compact: true
                    onAction: {
                        menuOpen.value = false
                        rules.copyResumeCommand()
                    }
                }
                ActionRow {
                    width: 192
                    visible: rules.view.offersNewWindow
                    title: "Open in New Window"
                    compact: true
                    onAction: {
                        menuOpen.value = false
                        rules.openInNewWindow()
                    }
                }
                ActionRow {
                    width: 192
                    visible: rules.view.offersRestart
                    title: "Restart"
                    compact: true
                    onAction: {
                        menuOpen.value = false
                        rules.restartNow()
                    }
                }
            }
        }
        onDismissed: menuOpen.value = false
    }
}
