import QtQuick
import Corvane.UI
import Corvane.Workload

// One weighted benchmark: a bar whose yellow fill, growing from the left, shows the weight; the
// name at the left and the percentage at the right, black over the fill and light elsewhere. A
// press or a drag anywhere on the bar asks for the weight under the pointer in steps of 5; the
// trash button in the gutter removes the benchmark.
Item {
    id: row
    // Given by the list's roles of the same names.
    required property string name
    required property int value
    signal ask(int value)
    signal released
    signal remove

    width: 464
    height: 52
    Accessible.role: Accessible.Slider
    Accessible.name: name + " weight"
    Accessible.description: value + "%"
    Accessible.onIncreaseAction: row.ask(touch.adjusted(row.value, 5))
    Accessible.onDecreaseAction: row.ask(touch.adjusted(row.value, -5))

    // The bar's words are 16 points, larger than any of the page's texts, to read over the fill.
    component Labels: Item {
        property color ink
        width: 464
        height: 52
        PlainText {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - 32 - percent.implicitWidth - 8)
            text: row.name
            font: Typeface.pelm(16, Font.DemiBold)
            color: parent.ink
        }
        PlainText {
            id: percent
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.value + "%"
            font: Typeface.pelm(16, Font.DemiBold)
            color: parent.ink
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: Metrics.cardRadius
        color: Colors.glassRaised
    }
    Labels {
        ink: Colors.glassInk
    }
    // The fill: a yellow bar with black labels, cut at the weight.
    Item {
        width: row.width * row.value / 100
        height: row.height
        clip: true
        Rectangle {
            width: row.width
            height: row.height
            radius: Metrics.cardRadius
            color: Colors.pelmYellow
        }
        Labels {
            ink: Colors.windowBlack
        }
    }
    SliderTouch {
        id: touch
        objectName: "weightSlider"
        anchors.fill: parent
        onAsked: weight => row.ask(weight)
        onEnded: row.released()
    }
    RemoveButton {
        x: row.width
        width: 44
        height: row.height
        pointSize: 13
        label: "Remove " + row.name
        shown: hover.hovered
        onClicked: row.remove()
    }
    Item {
        width: row.width + 44
        height: row.height
        HoverHandler {
            id: hover
        }
    }
}
