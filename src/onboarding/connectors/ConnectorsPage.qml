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
    // On a later turn: the report changes the model the note is read from, which would set the
    // note again while it is still being set. This qmllint takes Qt.callLater for a property.
    onNoteBlockHeightChanged: Qt.callLater(step.reportNote) // qmllint disable type
    function reportNote() { page.reportNoteHeight(noteBlockHeight) }
    Component.onCompleted: {
        page.reportNoteHeight(noteBlockHeight)
        page.reportFailureHeight(failureHeight)
    }
    Component.onDestruction: {
        page.reportNoteHeight(0)
        page.reportFailureHeight(0)
    }
    // The window keeps no room for tiles a failed load has none of.
    readonly property real failureHeight: failure.visible ? failure.height : 0
    onFailureHeightChanged: page.reportFailureHeight(failureHeight)

    Item {
        visible: page.load === ConnectorsPageModel.Loading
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
    PlainText {
        id: failure
        objectName: "failure"
        visible: page.load === ConnectorsPageModel.Failed
        width: 440
        horizontalAlignment: Text.AlignHCenter
        text: page.failure
        font: Typeface.pelm(Metrics.bodySize)
        color: Colors.problem
        lines: 0
    }
    ConnectorGrid {
        visible: page.load === ConnectorsPageModel.Loaded
        page: page
        // The tiles' tips leave the notice under them readable.
        keepClear: step.noteItem
    }

    buttons: ButtonRow {
        anchors.fill: parent
        primaryTitle: page.primaryTitle
        secondaryTitle: page.secondaryTitle
        onPrimaryActivated: page.primary()
        onSecondaryActivated: page.secondary()
    }
}
