import QtQuick
import Corvane.UI
import QtQuick.Controls
import Corvane.Onboarding

// "Keep Corvane in your status bar": the panel's preview fitted into the room the screen leaves
// (scaled to at most 75 %, then scrolled), and the two ways on.
StepLayout {
    id: step
    required property OnboardingCanvasModel canvas
    MenuBarPageModel { id: page; canvas: step.canvas }
    readonly property Item previewSlot: slot

    title: page.title
    subtitle: page.subtitle
    rowSpacing: 10
    titleTop: 18
    rowsTop: 26

    Item {
        width: 440
        height: page.scrolls ? page.room : page.fitted
        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: page.fitted
            interactive: page.scrolls
            clip: page.scrolls
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: page.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            // The window's menu preview comes to sit here while this step shows.
            Item {
                id: slot
                objectName: "previewSlot"
                width: 440
                height: page.fitted
                transform: Scale { origin.x: 220; origin.y: 0; xScale: page.scale; yScale: page.scale }
            }
        }
    }

    buttons: ButtonRow {
        anchors.fill: parent
        primaryTitle: page.primaryTitle
        primaryBusy: page.busy
        secondaryTitle: "Not now"
        secondaryEnabled: !page.busy
        onPrimaryActivated: page.addToMenuBar()
        onSecondaryActivated: page.notNow()
    }
}
