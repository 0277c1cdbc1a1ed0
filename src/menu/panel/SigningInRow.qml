import QtQuick
import Corvane.UI
import Corvane.Menu

// While a sign-in from the menu runs: its phase, a hint, and pills to open the sign-in page
// again or to cancel. A new phase's text rises 4 points into place as the old one rises away;
// the waiting text only fades.
Column {
    id: row
    property MenuBody body
    property var element
    readonly property SigningInRowModel rules: rules
    readonly property int phase: rules.phase
    // What the status line showed before the latest phase change.
    property string previous
    property int previousPhase: -1

    topPadding: 8
    bottomPadding: 8
    spacing: Metrics.groupSpacing

    SigningInRowModel {
        id: rules
        body: row.body
    }
    Component.onCompleted: {
        previous = rules.status
        previousPhase = rules.phase
    }
    onPhaseChanged: {
        outgoing.text = row.previous
        outgoing.rises = row.previousPhase >= 0
        incoming.rises = row.phase >= 0
        swap.restart()
        row.previous = rules.status
        row.previousPhase = row.phase
    }

    Row {
        width: row.width
        spacing: Metrics.fieldSpacing
        Symbol {
            width: 18
            height: 18
            name: "person.crop.circle"
            pointSize: 13
        }
        Column {
            width: row.width - 28
            spacing: Metrics.lineSpacing
            Item {
                width: parent.width
                height: incoming.implicitHeight
                PlainText {
                    id: outgoing
                    property bool rises: false
                    width: parent.width
                    opacity: 0
                }
                PlainText {
                    id: incoming
                    property bool rises: false
                    width: parent.width
                    text: rules.status
                }
            }
            PlainText {
                width: parent.width
                text: rules.hint
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
        }
    }
    Row {
        leftPadding: 28
        spacing: Metrics.itemSpacing
        Repeater {
            model: [
                { title: "Open again", label: "Open the sign-in page again", open: true },
                { title: "Cancel", label: "Cancel sign-in", open: false }
            ]
            delegate: HoverButton {
                required property var modelData
                plain: true
                horizontalInset: 0
                radius: Metrics.badgeRadius
                implicitWidth: pill.width
                implicitHeight: pill.height
                Accessible.name: modelData.label
                onClicked: modelData.open ? rules.openAgain() : rules.cancel()
                Rectangle {
                    id: pill
                    width: title.implicitWidth + 20
                    height: title.implicitHeight + 8
                    radius: Metrics.badgeRadius
                    color: Colors.wash(0.1)
                    PlainText {
                        id: title
                        anchors.centerIn: parent
                        text: modelData.title
                        font.pixelSize: Metrics.labelSize
                        font.weight: Font.Medium
                    }
                }
            }
        }
    }

    ParallelAnimation {
        id: swap
        NumberAnimation {
            target: outgoing; property: "opacity"; from: 1; to: 0
            duration: 250; easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: outgoing; property: "y"; from: 0; to: outgoing.rises ? -4 : 0
            duration: 250; easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: incoming; property: "opacity"; from: 0; to: 1
            duration: 250; easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: incoming; property: "y"; from: incoming.rises ? 4 : 0; to: 0
            duration: 250; easing.type: Easing.InOutQuad
        }
    }
}
