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
    // The app's name, for the row that shows it.
    readonly property string name: rules.view.name

    RestartAppControlModel {
        id: rules
        companion: control.companion
        app: control.app
        confirmTitle: control.confirmTitle
    }

    implicitWidth: leftPadding + (rules.view.restarting ? busy.implicitWidth : link.implicitWidth)
    implicitHeight: 18

    PlainText {
        id: busy
        x: control.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: rules.view.restarting
        text: "Restarting…"
        font.pixelSize: Metrics.captionSize
        color: Colors.mutedText
    }
    RestartLink {
        id: link
        x: control.leftPadding
        visible: !rules.view.restarting
        title: rules.view.linkTitle
        icon: "arrow.clockwise"
        filled: rules.view.confirming
        onAction: rules.request()
        Accessible.name: rules.view.label
        Accessible.description: rules.view.hint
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
