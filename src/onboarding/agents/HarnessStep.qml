import QtQuick
import Corvane.UI
import Corvane.Graphics
import Corvane.Onboarding

// The agent step: the page its flags choose (the progress, the CLI update, the key question,
// the restarts) or its own agent page.
Item {
    id: step
    required property OnboardingCanvasModel canvas
    HarnessStepModel { id: presenter; canvas: step.canvas }

    Loader {
        objectName: "agentStepPage"
        anchors.fill: parent
        sourceComponent: presenter.page === HarnessStepModel.Progress ? progress
                       : presenter.page === HarnessStepModel.Update ? update
                       : presenter.page === HarnessStepModel.Key ? key
                       : presenter.page === HarnessStepModel.Restarts ? restarts
                       : agents
    }
    Component {
        id: progress
        ProgressPage { flow: presenter.progressFlow }
    }
    Component {
        id: update
        UpdateCLIPage { canvas: step.canvas }
    }
    Component {
        id: key
        KeyQuestion { canvas: step.canvas }
    }
    Component {
        id: restarts
        RestartSessionsPage { canvas: step.canvas }
    }
    Component {
        id: agents
        AgentsPage { page: presenter }
    }
}
