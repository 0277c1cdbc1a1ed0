import QtQuick
import QtQuick.Controls
import Corvane.UI
import Corvane.Onboarding

// "Restart your sessions": a card of the sessions still on the old settings, each with its
// agent, terminal and folder and its own control, and the buttons that restart them or go on.
StepLayout {
    id: layout
    required property OnboardingCanvasModel canvas
    RestartSessionsPageModel { id: page; canvas: layout.canvas }

    title: page.title
    subtitle: page.subtitle
    note: page.note
    rowSpacing: 10
    titleTop: 18
    rowsTop: 0
    centerRows: true

    Flickable {
        objectName: "sessionList"
        width: 440
        height: page.scrolls ? 308 : card.height
        contentHeight: card.height
        interactive: page.scrolls
        clip: page.scrolls
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: page.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
        Rectangle {
            id: card
            width: 440
            height: rows.height
            radius: Metrics.buttonRadius
            color: Colors.wash(0.04)
            Column {
                id: rows
                x: 16
                width: parent.width - 32
                Repeater {
                    model: page.rows
                    Column {
                        id: entry
                        required property restartSessionsRow modelData
                        required property int index
                        width: rows.width
                        Rectangle {
                            visible: entry.index > 0
                            width: parent.width
                            height: 1
                            color: Colors.wash(0.06)
                        }
                        SessionRow {
                            width: parent.width
                            row: entry.modelData
                            onPressed: id => page.pressRow(id)
                        }
                    }
                }
            }
        }
    }

    // A note that shows below a short screen's cut comes into sight with the buttons.
    RevealOnCut {
        when: layout.note.length > 0
        from: layout.noteItem
        to: buttonRow
    }

    buttons: ButtonRow {
        id: buttonRow
        anchors.fill: parent
        primaryTitle: page.primaryTitle
        primaryBusy: page.primaryBusy
        secondaryTitle: page.secondaryTitle
        secondaryEnabled: page.secondaryEnabled
        onPrimaryActivated: page.primary()
        onSecondaryActivated: page.secondary()
    }

    component SessionRow: Item {
        id: line
        property restartSessionsRow row
        signal pressed(string id)
        height: 56

        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - control.width - 12
            spacing: 12
            HarnessTile {
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                size: 30
                harness: line.row.harness
                name: line.row.name
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 42
                spacing: Metrics.lineSpacing
                PlainText {
                    width: parent.width
                    text: line.row.title
                    font: Typeface.pelm(Metrics.bodySize)
                    color: Colors.headingInk
                }
                Row {
                    visible: line.row.folder.length > 0
                    width: parent.width
                    spacing: Metrics.tightSpacing
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 11
                        height: 11
                        pointSize: 10
                        name: "folder"
                        color: Colors.muted
                        Accessible.ignored: true
                    }
                    PlainText {
                        id: folder
                        width: parent.width - 15
                        text: line.row.folder
                        font: Typeface.pelm(Metrics.detailSize)
                        color: Colors.muted
                        elide: Text.ElideLeft
                        MouseArea {
                            id: folderArea
                            anchors.fill: parent
                            hoverEnabled: true
                        }
                        HelpTip {
                            text: line.row.folderTip
                            hovered: folderArea.containsMouse
                        }
                    }
                }
            }
        }
        Item {
            id: control
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            readonly property int kind: line.row.control
            width: kind === RestartSessionControl.None ? 0
                 : kind === RestartSessionControl.Restart || kind === RestartSessionControl.Copy ? action.implicitWidth + 16
                 : body.implicitWidth
            height: 26
            Row {
                id: body
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                spacing: Metrics.itemSpacing
                visible: control.kind === RestartSessionControl.Restarting || control.kind === RestartSessionControl.Working
                ActivityIndicator {
                    visible: control.kind === RestartSessionControl.Restarting
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    color: Colors.muted
                }
                PlainText {
                    text: control.kind === RestartSessionControl.Restarting ? "Restarting\u2026" : "Working\u2026"
                    font: Typeface.pelm(Metrics.labelSize)
                    color: Colors.muted
                }
            }
            Rectangle {
                objectName: "rowAction"
                visible: control.kind === RestartSessionControl.Restart || control.kind === RestartSessionControl.Copy
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: action.implicitWidth + 16
                height: action.implicitHeight + 10
                radius: Metrics.badgeRadius
                color: line.row.confirming ? Colors.alpha(Colors.pelmYellow, 0.14) : Colors.transparent
                Accessible.role: Accessible.Button
                Accessible.name: control.kind === RestartSessionControl.Copy ? "Copy resume command" : line.row.controlTitle
                Accessible.description: line.row.tooltip
                Accessible.onPressAction: line.pressed(line.row.id)
                activeFocusOnTab: visible
                Keys.onSpacePressed: line.pressed(line.row.id)
                Rectangle {
                    objectName: "focusRing"
                    anchors.fill: parent
                    anchors.margins: -2
                    radius: parent.radius + 2
                    color: Colors.transparent
                    border.width: 1
                    border.color: Colors.wash(0.5)
                    visible: parent.activeFocus
                }
                Row {
                    id: action
                    anchors.centerIn: parent
                    spacing: 5
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        pointSize: 11
                        name: control.kind === RestartSessionControl.Copy ? "doc.on.doc" : "arrow.clockwise"
                        color: Colors.pelmYellow
                    }
                    PlainText {
                        text: control.kind === RestartSessionControl.Copy ? "Copy resume command" : line.row.controlTitle
                        font: Typeface.pelm(Metrics.labelSize)
                        color: Colors.pelmYellow
                    }
                }
                MouseArea {
                    id: actionArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: line.pressed(line.row.id)
                }
                HelpTip {
                    text: line.row.tooltip
                    hovered: actionArea.containsMouse
                }
            }
        }
    }
}
