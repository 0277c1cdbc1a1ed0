import QtQuick
import QtQuick.Window
import Corvane.UI
import Corvane.Workload

// Everything in the editor window: the heading, the strategy's sentence, the diagram and its
// illustrative tally, the name, the strategy pills, the strategy's fields in their scrolling
// area, the save error and the buttons.
Column {
    id: page
    required property WorkloadEditorModel model
    readonly property WorkloadEditorPageModel pageRules: rules
    // The window can be seen: neither minimized, hidden nor wholly covered by other windows.
    readonly property bool shown: Window.visibility !== Window.Minimized
                                  && Window.visibility !== Window.Hidden && !model.covered
    width: 680
    // A short screen closes the margins and leaves out the illustration (the diagram and its
    // tally) before the fields lose their room.
    topPadding: model.compact ? 24 : 52
    bottomPadding: model.compact ? 24 : 52
    WorkloadEditorPageModel {
        id: rules
        model: page.model
    }

    PlainText {
        objectName: "heading"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, 464)
        text: rules.heading
        font: Typeface.heading(Metrics.titleSize)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Metrics.titleSize * 0.6
        color: Colors.headingInk
        Accessible.role: Accessible.Heading
        Accessible.name: rules.headingLabel
    }
    Item {
        width: 1
        height: 10
    }
    PlainText {
        anchors.horizontalCenter: parent.horizontalCenter
        lines: 0
        horizontalAlignment: Text.AlignHCenter
        text: rules.description
        font: Typeface.pelm(Metrics.pageTextSize)
        color: Colors.hushed
    }
    // The diagram reaches 30 points into its neighbours above and below.
    Item {
        visible: !page.model.compact
        width: 680
        height: 220 - 60
        WorkloadDiagram {
            objectName: "diagram"
            y: -30
            model: page.model
            // Nothing to draw while no one can see it.
            visible: page.shown
        }
    }
    WorkloadTally {
        visible: !page.model.compact
        anchors.horizontalCenter: parent.horizontalCenter
        strategy: rules.strategy
        counting: page.shown && visible
    }
    Item {
        width: 1
        height: page.model.compact ? 14 : 28
    }
    NameField {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 464
        model: page.model
    }
    Item {
        width: 1
        height: 14
    }
    PillControl {
        objectName: "strategyPicker"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 464
        z: 1
        // A QStringList, which the pills take as their list.
        items: rules.strategies // qmllint disable type
        labels: rules.strategyLabels
        selection: rules.strategy
        fill: true
        pillHeight: 28
        Accessible.name: "Routing strategy"
        onSelected: item => rules.chooseStrategy(item)
    }
    Item {
        width: 1
        height: 14
    }
    FittingFields {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 552
        model: page.model
        WorkloadFields {
            x: 44
            model: page.model
        }
    }
    Item {
        visible: rules.error.length > 0
        width: 464
        height: error.height + 16
        anchors.horizontalCenter: parent.horizontalCenter
        PlainText {
            id: error
            y: 16
            width: parent.width
            lines: 2
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.15
            text: rules.error
            font: Typeface.pelm(Metrics.detailSize)
            color: Colors.problem
        }
    }
    Item {
        width: 464
        height: 30 + Metrics.buttonHeight
        anchors.horizontalCenter: parent.horizontalCenter
        Row {
            y: 30
            width: parent.width
            spacing: Metrics.fieldSpacing
            PrimaryButton {
                objectName: "saveButton"
                width: parent.width - cancel.width - 10
                title: rules.primaryTitle
                busy: rules.busy
                enabled: rules.canSave
                alwaysHint: true
                onActivated: rules.save()
            }
            SecondaryButton {
                id: cancel
                objectName: "cancelButton"
                title: "Cancel"
                onActivated: rules.cancel()
            }
        }
    }
}
