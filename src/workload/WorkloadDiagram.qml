import QtQuick
import Corvane.UI
import Corvane.Graphics
import Corvane.Workload

// The routing illustration of the draft: the harness's chip on the left, the strategy chip and
// its two destinations drawn over the request packets by the route illustration. It takes no
// clicks and no focus.
Item {
    id: diagram
    required property WorkloadEditorModel model
    width: 680
    height: 220
    enabled: false
    Accessible.role: Accessible.Graphic
    Accessible.name: rules.label

    WorkloadDiagramModel {
        id: rules
        model: diagram.model
    }

    RouteField {
        anchors.fill: parent
        scene: rules.scene
    }

    // The harness: its tile and name in a raised chip.
    Rectangle {
        x: 32
        y: 110 - height / 2
        width: 164
        height: 44
        radius: Metrics.cardRadius
        color: Colors.glassRaised
        border.width: 1
        border.color: Colors.glassLineStrong
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.fieldSpacing
            HarnessTile {
                width: 28
                height: 28
                anchors.verticalCenter: parent.verticalCenter
                size: 28
                harness: rules.harness
                name: rules.harnessName
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideNone
                text: rules.harnessName
                font: Typeface.pelm(Metrics.bodySize, Font.Medium)
                color: Colors.glassInk
                opacity: 0.92
            }
        }
    }
    StrategyLoop {
        anchors.fill: parent
        scene: rules.scene
        // Without a draft the loop shows the routing table in turn.
        focusOn: rules.shown ? rules.focus : undefined
        strategyRect: rules.strategyRect
        destinationRect: rules.destinationRect
    }
}
