import QtQuick
import Corvane.UI
import Corvane.Onboarding

// "Choose your agents": the agent grid (or the search for agents, or its failure), the
// connector controls under it, and the setup button with its quiet second action.
StepLayout {
    id: layout
    required property HarnessStepModel page

    title: page.title
    subtitle: page.subtitle
    note: page.note
    noteIsProblem: page.noteIsProblem
    rowSpacing: Metrics.itemSpacing
    titleTop: 18
    rowsTop: 0
    centerRows: true
    buttonsHeight: 74

    Component.onDestruction: page.reportConnectorControls(0)

    Cell {
        visible: layout.page.rows === HarnessStepModel.Waiting
        width: 440
        Waiting {
            anchors.verticalCenter: parent.verticalCenter
            text: "Looking for coding agents\u2026"
        }
    }
    PlainText {
        id: lookupError
        objectName: "lookupError"
        visible: layout.page.rows === HarnessStepModel.Error
        width: 440
        horizontalAlignment: Text.AlignHCenter
        text: layout.page.error
        font: Typeface.pelm(Metrics.bodySize)
        color: Colors.problem
        lines: 0
    }
    HarnessGrid {
        visible: layout.page.rows === HarnessStepModel.Grid
        canvas: layout.page.canvas
        // A tile's hover card leaves the setup button readable.
        keepClear: actions
    }
    Column {
        id: block
        objectName: "connectorControls"
        visible: layout.page.connectorBlock
        width: 440
        topPadding: 14
        spacing: Metrics.itemSpacing
        readonly property real reported: visible ? height + 6 : 0
        onReportedChanged: layout.page.reportConnectorControls(reported)
        Component.onCompleted: layout.page.reportConnectorControls(reported)

        PlainText {
            visible: layout.page.connectorStatus.length > 0
            width: parent.width
            text: layout.page.connectorStatus
            font: Typeface.pelm(Metrics.detailSize)
            color: Colors.muted
            lines: 0
        }
        PlainText {
            visible: layout.page.signInError.length > 0
            width: parent.width
            text: layout.page.signInError
            font: Typeface.pelm(Metrics.detailSize)
            color: Colors.problem
            lines: 0
        }
        Row {
            visible: layout.page.firstSlot.length > 0 || layout.page.secondSlot.length > 0
            spacing: 12
            TextButton {
                visible: layout.page.firstSlot.length > 0
                text: layout.page.firstSlot
                ink: Colors.pelmYellow
                enabled: layout.page.firstSlotEnabled
                onActivated: layout.page.pressFirstSlot()
            }
            TextButton {
                visible: layout.page.secondSlot.length > 0
                text: layout.page.secondSlot
                ink: Colors.pelmYellow
                onActivated: layout.page.pressSecondSlot()
            }
        }
        PlainText {
            visible: layout.page.updateFailure.length > 0
            width: parent.width
            text: layout.page.updateFailure
            font: Typeface.pelm(Metrics.detailSize)
            color: Colors.problem
            lines: 0
        }
    }

    // A failure that shows below a short screen's cut comes into sight with its button.
    RevealOnCut {
        readonly property bool lookup: layout.page.rows === HarnessStepModel.Error
        readonly property bool failedNote: layout.noteIsProblem && layout.note.length > 0
        when: lookup || failedNote || layout.page.signInError.length > 0
              || layout.page.updateFailure.length > 0
        from: lookup ? lookupError : failedNote ? layout.noteItem : block
        to: actions
    }

    buttons: Column {
        id: actions
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Metrics.itemSpacing
        PrimaryButton {
            objectName: "primary"
            anchors.horizontalCenter: parent.horizontalCenter
            width: layout.page.primaryWidth
            height: Metrics.buttonHeight
            title: layout.page.primaryTitle
            busy: layout.page.primaryBusy
            enabled: layout.page.primaryEnabled
            onActivated: layout.page.primary()
        }
        Item {
            width: layout.page.primaryWidth
            height: 20
            TextButton {
                objectName: "secondary"
                anchors.centerIn: parent
                visible: layout.page.secondaryTitle.length > 0
                text: layout.page.secondaryTitle
                ink: Colors.hushed
                enabled: layout.page.secondaryEnabled
                onActivated: layout.page.secondary()
            }
        }
    }
}
