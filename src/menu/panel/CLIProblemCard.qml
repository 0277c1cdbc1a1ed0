import QtQuick
import Corvane.UI
import Corvane.Menu

// The card at the top of the body while the CLI is missing or too old: what is wrong, one
// button that installs or updates it in the background, the installer's state, and after a
// failure a way to run the install command in a terminal.
Rectangle {
    id: card
    property MenuBody body
    property var element
    readonly property CLIProblemCardModel rules: rules
    readonly property color muted: Colors.mutedText

    implicitHeight: column.implicitHeight + 20
    radius: Metrics.hoverRadius
    color: Colors.wash(0.035)

    CLIProblemCardModel {
        id: rules
        body: card.body
    }
    Column {
        id: column
        x: 10
        y: 10
        width: card.width - 20
        spacing: Metrics.groupSpacing

        PlainText {
            width: parent.width
            text: rules.title
            font.weight: Font.DemiBold
        }
        PlainText {
            width: parent.width
            lines: 0
            text: rules.explanation
            font.pixelSize: Metrics.detailSize
            color: card.muted
        }
        HoverButton {
            id: action
            plain: true
            horizontalInset: 0
            radius: Metrics.fieldRadius
            enabled: !rules.working
            implicitWidth: face.width
            implicitHeight: 28
            Accessible.name: rules.buttonText
            onClicked: rules.act()
            Rectangle {
                id: face
                width: buttonRow.implicitWidth + 20
                height: 28
                radius: Metrics.fieldRadius
                color: Colors.corvaneAccent
                Row {
                    id: buttonRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Metrics.itemSpacing
                    ActivityIndicator {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: rules.working
                        width: 14
                        height: 14
                        color: Colors.ink
                    }
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !rules.working
                        width: 14
                        height: 14
                        name: rules.buttonSymbol
                        pointSize: 12
                        color: Colors.ink
                    }
                    PlainText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: rules.buttonText
                        font.pixelSize: Metrics.labelSize
                        font.weight: Font.Medium
                        color: Colors.ink
                    }
                }
            }
        }
        PlainText {
            width: parent.width
            lines: 0
            text: rules.status
            font.pixelSize: Metrics.captionSize
            color: rules.failed ? Colors.problem : card.muted
        }
        HoverButton {
            visible: rules.failed
            plain: true
            horizontalInset: 0
            implicitWidth: terminal.implicitWidth
            implicitHeight: terminal.implicitHeight
            Accessible.name: terminal.text
            onClicked: rules.tryInTerminal()
            PlainText {
                id: terminal
                text: "Try in Terminal"
                font.pixelSize: Metrics.detailSize
                font.weight: Font.Medium
            }
        }
        PlainText {
            width: parent.width
            visible: rules.terminalNote !== ""
            lines: 0
            text: rules.terminalNote
            font.pixelSize: Metrics.captionSize
            color: card.muted
        }
    }
}
