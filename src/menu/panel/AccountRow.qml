import QtQuick
import Corvane.UI
import Corvane.Graphics
import Corvane.Menu

// The signed-in account, and the only way to sign out: a click asks "Sign Out?" inline at the
// row's end, and only its confirm badge signs out.
Item {
    id: row
    property MenuBody body
    property var element
    readonly property AccountRowModel rules: rules
    readonly property bool asking: rules.asking

    implicitHeight: button.implicitHeight
    opacity: rules.opacity

    AccountRowModel {
        id: rules
        body: row.body
    }

    HoverButton {
        id: button
        width: row.width
        horizontalInset: 5
        hoverExpansion: 9
        enabled: rules.enabled
        implicitHeight: label.implicitHeight + 18
        Accessible.name: rules.accessibleName
        Accessible.description: rules.accessibleHint
        onClicked: rules.clicked()

        Item {
            id: label
            y: 9
            width: parent.width
            implicitHeight: Math.max(account.implicitHeight, 18)
            Item {
                id: mark
                width: 18
                height: parent.height
                opacity: row.asking ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
                PelmMarkItem {
                    anchors.centerIn: parent
                    width: 14
                    height: 12
                    color: Colors.wash(0.8)
                }
            }
            PlainText {
                id: account
                x: row.asking ? 0 : 28
                anchors.verticalCenter: parent.verticalCenter
                // Keeps the question's width free while asking (with the stack's spacing, less
                // 4), so the label is cut in the middle instead of running under it.
                width: parent.width - x - (row.asking ? question.width + 16 : 0)
                text: rules.label
                color: Colors.mutedText
                elide: Text.ElideMiddle
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
            }
        }
    }

    SignOutQuestion {
        id: question
        anchors.verticalCenter: button.verticalCenter
        x: row.width - width + (row.asking ? 0 : 3)
        opacity: row.asking ? 1 : 0
        visible: opacity > 0
        onConfirmed: rules.confirm()
        onCancelled: rules.cancel()
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
}
