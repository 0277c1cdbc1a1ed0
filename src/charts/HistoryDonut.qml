import QtQuick
import Corvane.UI
import Corvane.Charts

// The donut of a one-day history (HistoryDonutModel has its rules): the ring with the focused
// group's share in its centre, and the list of groups beside it. `showOther` is the host's box
// of whether the Other card is open; a click anywhere else on the chart closes it.
Item {
    id: donut
    property usageHistory history
    property string metric: "cost"
    property Flag showOther: null
    readonly property HistoryDonutModel rules: rules
    readonly property bool otherOpen: showOther !== null && showOther.value === true

    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: Math.max(120, list.implicitHeight)

    HistoryDonutModel {
        id: rules
        history: donut.history
        metric: donut.metric
        showOther: donut.showOther
    }
    // Invisible while the Other card is open, but it takes the click that closes it.
    MouseArea {
        anchors.fill: parent
        visible: donut.otherOpen
        onClicked: rules.closeOther()
    }

    Item {
        id: ring
        y: (donut.height - 120) / 2
        width: 120
        height: 120
        Accessible.role: Accessible.Chart
        Accessible.name: "Spend by model"
        Accessible.description: rules.accessibilityValue
        DonutRing {
            anchors.fill: parent
            rules: rules
        }
        Column {
            anchors.centerIn: parent
            width: 76
            spacing: 1
            visible: rules.hasCentre
            PlainText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: rules.share
                font.pixelSize: Metrics.figureSize
                font.weight: Font.DemiBold
            }
            MarqueeText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, 72)
                text: rules.name
                running: true
                fade: 8
                label.font.pixelSize: Metrics.captionSize
                label.color: Colors.wash(0.65)
            }
        }
    }

    Column {
        id: list
        x: 132
        y: (donut.height - implicitHeight) / 2
        width: donut.width - 132
        Repeater {
            model: rules.rows
            Item {
                id: row
                required property string key
                required property string label
                required property color color
                required property string amount
                required property bool isOther
                required property int count
                readonly property bool hovered: rules.hover.value === key

                width: list.width
                height: 28
                z: isOther && donut.otherOpen ? 10 : 0
                Accessible.role: isOther ? Accessible.Button : Accessible.ListItem
                Accessible.name: isOther ? "Other models" : label
                Accessible.description: isOther ? (donut.otherOpen ? "Shown" : "Hidden") : amount

                // The Other row's highlight, 6 points past the row on both sides.
                Rectangle {
                    visible: row.isOther
                    x: -6
                    width: row.width + 12
                    height: row.height
                    radius: 7
                    color: Colors.text
                    opacity: donut.otherOpen ? 0.11 : row.hovered ? 0.055 : 0
                }
                Rectangle {
                    y: (row.height - 8) / 2
                    width: 8
                    height: 8
                    radius: 4
                    color: row.color
                }
                MarqueeText {
                    id: name
                    x: 15
                    y: (row.height - height) / 2
                    width: Math.min(implicitWidth, amountText.x - 6 - x - (countText.visible ? countText.width + 5 : 0))
                    text: row.label
                    running: row.hovered
                    fade: 12
                    label.font.pixelSize: Metrics.detailSize
                }
                PlainText {
                    id: countText
                    objectName: "otherCount"
                    visible: row.count >= 0
                    x: name.x + name.width + 5
                    y: (row.height - height) / 2
                    text: String(row.count)
                    font.pixelSize: Metrics.captionSize
                    color: Colors.mutedText
                    elide: Text.ElideNone
                }
                PlainText {
                    id: amountText
                    x: row.width - width
                    y: (row.height - height) / 2
                    text: row.amount
                    font.pixelSize: Metrics.detailSize
                    font.weight: Font.Medium
                    elide: Text.ElideNone
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: HoverKit.rowEntered(rules.hover, row.key)
                    onExited: HoverKit.rowLeft(rules.hover, row.key)
                    onClicked: row.isOther ? rules.toggleOther() : HoverKit.rowClicked(rules.pinned, row.key)
                }
                Loader {
                    active: row.isOther && donut.otherOpen
                    x: row.width + 6 - 206
                    y: 30
                    sourceComponent: Component {
                        OtherCard {
                            rules: donut.rules
                        }
                    }
                }
            }
        }
    }
}
