import QtQuick
import Corvane.UI
import Corvane.Onboarding

// "Connect your tools": the connector catalog by its load state, as a grid of tiles that each
// connect or disconnect one connector.
StepLayout {
    id: step
    required property OnboardingCanvasModel canvas
    ConnectorsPageModel { id: page; canvas: step.canvas }

    title: page.title
    subtitle: page.subtitle
    note: page.note
    noteIsProblem: page.noteIsProblem
    rowSpacing: 10
    titleTop: 18
    rowsTop: 30
    onNoteBlockHeightChanged: page.reportNoteHeight(noteBlockHeight)
    Component.onCompleted: page.reportNoteHeight(noteBlockHeight)
    Component.onDestruction: page.reportNoteHeight(0)

    Item {
        visible: page.load === "loading"
        width: 440
        height: 336
        Accessible.role: Accessible.Indicator
        Accessible.name: "Loading connectors"
        ActivityIndicator {
            anchors.centerIn: parent
            width: 32
            height: 32
            color: Colors.muted
        }
    }
    Text {
        objectName: "failure"
        visible: page.load === "failed"
        width: 440
        horizontalAlignment: Text.AlignHCenter
        text: page.failure
        textFormat: Text.PlainText
        font: Typeface.pelm(13)
        color: Colors.problem
        wrapMode: Text.Wrap
    }
    ConnectorGrid {
        visible: page.load === "loaded"
        page: page
    }

    buttons: ButtonRow {
        anchors.fill: parent
        primaryTitle: page.primaryTitle
        secondaryTitle: page.secondaryTitle
        onPrimaryActivated: page.primary()
        onSecondaryActivated: page.secondary()
    }
}
