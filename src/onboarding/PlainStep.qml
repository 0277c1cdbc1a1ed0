import QtQuick
import "qrc:/ui"
import Corvane.UI
import Corvane.Onboarding

// The sign-in and agent steps shown plainly: what the flow is doing and the one action that
// moves it on.
StepLayout {
    id: step
    required property OnboardingCanvas canvas
    PlainStepPage { id: page; canvas: step.canvas }

    title: page.title
    subtitle: page.subtitle
    note: page.note
    noteIsProblem: page.noteIsProblem
    rowsTop: 26
    centerRows: true

    Repeater {
        model: page.lines
        Cell {
            required property string modelData
            width: 440
            Text {
                text: modelData
                textFormat: Text.PlainText
                font: Typeface.pelm(14)
                color: Colors.glassInk
            }
        }
    }

    buttons: ButtonRow {
        anchors.fill: parent
        primaryTitle: page.primaryTitle
        primaryBusy: page.busy
        primaryEnabled: page.ready
        onPrimaryActivated: page.primary()
    }
}
