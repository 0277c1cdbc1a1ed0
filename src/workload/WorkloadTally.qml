import QtQuick
import Corvane.UI
import Corvane.Workload

// The illustrative running figures under the diagram, counted from the animation's packets on
// every display frame; they start again at zero when the strategy changes.
Row {
    id: tally
    property string strategy
    // Off while the window is out of sight; the first frame back counts what landed meanwhile.
    property bool counting: true
    spacing: 24
    topPadding: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: "Figures are illustrative and will differ for your traffic."

    WorkloadTallyModel {
        id: rules
        strategy: tally.strategy
    }
    FrameAnimation {
        running: tally.counting
        onTriggered: rules.frame()
    }

    component Figure: Column {
        property string value
        property string label
        property color ink
        width: Math.max(150, implicitWidth)
        spacing: Metrics.textSpacing
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.value
            // The tally's own figure size, shared with no other view.
            font: Typeface.pelm(24, Font.Medium)
            color: parent.ink
        }
        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: parent.label
            font: Typeface.pelm(Metrics.labelSize, Font.Medium)
            color: Colors.faint
        }
    }
    Figure {
        value: rules.leftValue
        label: rules.leftLabel
        ink: Colors.glassInk
    }
    Figure {
        value: rules.rightValue
        label: rules.rightLabel
        ink: Colors.pelmYellow
    }
}
