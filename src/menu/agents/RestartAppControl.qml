import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// The two-click restart of a desktop app: "Restart", its confirmation title while armed,
// "Restarting…" while it runs; hovering the link shows why.
Item {
    id: control
    property Companion companion: null
    property string app
    property string confirmTitle: "Confirm restart"
    property real leftPadding: 0
    readonly property var view: rules.view

    RestartAppControlModel {
        id: rules
        companion: control.companion
        app: control.app
        confirmTitle: control.confirmTitle
    }

    implicitWidth: leftPadding + (view.restarting ? busy.implicitWidth : link.implicitWidth)
    implicitHeight: 18

    PlainText {
        id: busy
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: control.view.restarting === true
        text: "Restarting…"
        font.pixelSize: Metrics.captionSize
        color: Colors.mutedText
    }
    RestartLink {
        id: link
        x: control.leftPadding
        visible: control.view.restarting !== true
        title: control.view.linkTitle || ""
        icon: "arrow.clockwise"
        filled: control.view.confirming === true
        onAction: rules.request()
        Accessible.name: control.view.label || ""
        Accessible.description: control.view.hint || ""
        HoverHandler {
            onHoveredChanged: rules.hover(hovered)
        }
        SnappyPopover {
            anchors.fill: parent
            isPresented: control.view.cardShown === true
            interactive: false
            content: Component {
                RestartReasonCard {
                    texts: control.view.card || ({})
                }
            }
            onDismissed: rules.hover(false)
        }
    }
}
