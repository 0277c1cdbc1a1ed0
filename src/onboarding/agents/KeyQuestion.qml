import QtQuick
import QtQuick.Layouts
import Corvane.UI
import Corvane.Onboarding

// "Which key should agents use?": the agents over the keys they will get, the answers, and
// Back and Continue.
ColumnLayout {
    id: layout
    required property OnboardingCanvasModel canvas
    KeyQuestionModel { id: page; canvas: layout.canvas }
    spacing: 0

    Item { Layout.fillHeight: true; Layout.minimumHeight: 18 }
    // Laid out 616 wide, centred on the column, so a long agent name stays on one line.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: heading.height
        PlainText {
            id: heading
            objectName: "heading"
            x: (parent.width - width) / 2
            width: 616
            horizontalAlignment: Text.AlignHCenter
            text: page.title
            font: Typeface.pelm(30, Font.Medium)
            color: Colors.headingInk
            lines: 2
            Accessible.role: Accessible.Heading
        }
    }
    KeyDiagram {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 28
        agents: page.agents
        keys: page.keys
        sharedKey: page.sharedKey
        onToggled: id => page.toggleKey(id)
    }
    PlainText {
        objectName: "caption"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 10
        text: page.caption
        font: Typeface.pelm(Metrics.detailSize)
        color: Colors.faint
    }
    Item { Layout.fillHeight: true; Layout.minimumHeight: 20 }
    Column {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8
        Repeater {
            model: page.answers
            KeyAnswer {
                required property keyAnswerValue modelData
                required property int index
                width: 440
                title: modelData.title
                detail: modelData.detail
                selected: modelData.selected
                enabled: modelData.enabled
                onChosen: page.choose(index)
            }
        }
    }
    Item { Layout.fillHeight: true; Layout.minimumHeight: 20 }
    ButtonRow {
        Layout.fillWidth: true
        primaryTitle: "Continue"
        primaryEnabled: page.continueEnabled
        secondaryTitle: "Back"
        onPrimaryActivated: page.proceed()
        onSecondaryActivated: page.back()
    }
}
