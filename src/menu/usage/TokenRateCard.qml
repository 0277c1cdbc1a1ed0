import QtQuick
import QtQuick.Window
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// The card that explains the window's token cost: the average cost of a million tokens (or the
// hovered day's), the daily plot, the cache share and the per-model rates. The card keeps its
// hovered day and focused model for as long as it keeps its identity.
Item {
    id: root
    property UsageHistorySectionModel section: null
    readonly property TokenRateCardModel model: card
    signal hovered(bool on)

    width: 288
    implicitWidth: 288
    implicitHeight: column.implicitHeight + 28

    TokenRateCardModel {
        id: card
        section: root.section
    }
    Component.onCompleted: card.appear()
    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (!root.Window.window.visible)
                card.disappear()
        }
    }
    PanelSurface {
        anchors.fill: parent
        radius: Metrics.cardRadius
    }
    HoverHandler {
        onHoveredChanged: root.hovered(hovered)
    }

    Column {
        id: column
        x: 14
        y: 14
        width: root.width - 28
        spacing: 0

        Item {
            width: column.width
            height: title.implicitHeight
            PlainText {
                id: title
                text: "Est Corvane Token Cost"
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
            PlainText {
                anchors.right: parent.right
                anchors.baseline: title.baseline
                text: card.headlineDate
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
        }

        // Loading: bars in the shape of the content.
        Column {
            visible: card.skeleton
            width: column.width
            spacing: 0
            Item { width: 1; height: 5 }
            Row {
                spacing: Metrics.itemSpacing
                LoadingBarItem { width: 68; height: 16; anchors.verticalCenter: parent.verticalCenter }
                PlainText {
                    text: "/ 1M tokens"
                    font.pixelSize: Metrics.detailSize
                    color: Colors.mutedText
                }
            }
            Item { width: column.width; height: 17; FullSeparator { y: 4; bleed: 14 } }
            Item {
                width: column.width
                height: 7
                LoadingBarItem { width: 86; height: 7 }
                LoadingBarItem { anchors.right: parent.right; width: 26; height: 7 }
            }
            Item { width: column.width; height: 13; LoadingBarItem { y: 7; width: 260; height: 4 } }
            Item { width: column.width; height: 17; FullSeparator { y: 4; bleed: 14 } }
            Column {
                topPadding: 2
                spacing: Metrics.groupSpacing
                Repeater {
                    model: [96, 78, 88]
                    delegate: Item {
                        required property int modelData
                        width: column.width
                        height: 7
                        Row {
                            spacing: Metrics.itemSpacing
                            LoadingBarItem { width: 6; height: 6 }
                            LoadingBarItem { width: modelData; height: 7 }
                        }
                        Row {
                            anchors.right: parent.right
                            spacing: Metrics.itemSpacing
                            LoadingBarItem { width: 26; height: 7 }
                            LoadingBarItem { width: 30; height: 7 }
                        }
                    }
                }
            }
        }

        // Loaded.
        Column {
            visible: !card.skeleton
            width: column.width
            spacing: 0
            Row {
                topPadding: 3
                spacing: Metrics.tightSpacing
                PlainText {
                    id: headline
                    text: card.headlineRate
                    font.pixelSize: 19
                    font.weight: Font.DemiBold
                    elide: Text.ElideNone
                }
                PlainText {
                    anchors.baseline: headline.baseline
                    text: "/ 1M tokens"
                    font.pixelSize: Metrics.detailSize
                    color: Colors.mutedText
                }
            }
            Item {
                visible: card.showsPlot
                width: column.width
                height: visible ? plot.height + axis.implicitHeight + 10 : 0
                // The grid, the lines, then the hovered day's marks over them; the dates under.
                TokenRatePlotItem {
                    id: plot
                    y: 10
                    width: parent.width
                    height: implicitHeight
                    card: card
                    fade: card.appeared ? 1 : 0
                    Behavior on fade { NumberAnimation { duration: 350; easing.type: Easing.OutCubic } }
                    HoverHandler {
                        onPointChanged: if (hovered) plot.pointerAt(point.position)
                        onHoveredChanged: if (!hovered) plot.pointerLeft()
                    }
                }
                HistoryPlotView {
                    y: plot.y
                    width: plot.width
                    height: 112
                    model: card.plotModel
                    gutter: 38
                    topInset: 8
                    totalDotHidden: card.dayHovered
                }
                TokenRatePlotItem {
                    y: plot.y
                    width: plot.width
                    height: plot.height
                    card: card
                    marks: true
                }
                HistoryAxis {
                    id: axis
                    y: plot.y + plot.height
                    width: plot.width
                    dates: card.dateKeys
                    opacity: plot.fade
                }
            }
            Column {
                visible: card.hasMix
                width: column.width
                opacity: card.appeared ? 1 : 0
                Item { width: column.width; height: 17; FullSeparator { y: 4; bleed: 14 } }
                Item {
                    width: column.width
                    height: mixCaption.implicitHeight
                    PlainText {
                        id: mixCaption
                        text: card.mixCaption
                        font.pixelSize: Metrics.captionSize
                        color: Colors.mutedText
                    }
                    PlainText {
                        anchors.right: parent.right
                        anchors.baseline: mixCaption.baseline
                        text: card.mixShare
                        font.pixelSize: Metrics.captionSize
                        font.weight: Font.DemiBold
                        color: Colors.corvaneAccent
                    }
                }
                Item {
                    visible: card.mixValues.length > 0
                    width: column.width
                    height: visible ? 12 : 0
                    SegmentBar {
                        y: 6
                        width: parent.width
                        height: 4
                        // The card's lists are untyped; as arrays they become the bar's typed lists.
                        values: Array.from(card.mixValues)
                        colors: Array.from(card.mixColors)
                        total: card.mixTotal
                    }
                }
            }
            // The model table: under the rate row alone, else after a separator.
            Item {
                readonly property bool alone: !card.hasMix && !card.showsPlot
                visible: card.rows.length > 0
                width: column.width
                height: visible ? (alone ? 10 : 17) : 0
                FullSeparator { visible: !parent.alone; y: 4; bleed: 14 }
            }
            Column {
                id: table
                visible: card.rows.length > 0
                width: column.width
                opacity: card.appeared ? 1 : 0
                Item {
                    width: table.width
                    height: 14
                    PlainText {
                        text: "Model"
                        font.pixelSize: Metrics.captionSize
                        color: Colors.mutedText
                    }
                    PlainText {
                        x: table.width - card.rateColumnWidth - 6 - 32
                        width: 32
                        horizontalAlignment: Text.AlignRight
                        text: "Cache"
                        font.pixelSize: Metrics.captionSize
                        color: Colors.mutedText
                    }
                    PlainText {
                        anchors.right: parent.right
                        width: card.rateColumnWidth
                        horizontalAlignment: Text.AlignRight
                        text: "$/1M"
                        font.pixelSize: Metrics.captionSize
                        color: Colors.mutedText
                    }
                }
                Repeater {
                    model: card.rows
                    delegate: Item {
                        id: row
                        required property var modelData
                        width: table.width
                        height: 19
                        opacity: modelData.opacity
                        HoverHandler {
                            enabled: card.interactive
                            onHoveredChanged: hovered ? card.rowEntered(row.modelData.id)
                                                      : card.rowLeft(row.modelData.id)
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6
                            height: 6
                            radius: Metrics.barRadius
                            color: row.modelData.color
                        }
                        PlainText {
                            x: 11
                            anchors.verticalCenter: parent.verticalCenter
                            width: cache.x - x - 6
                            text: row.modelData.label
                            font.pixelSize: Metrics.captionSize
                        }
                        PlainText {
                            id: cache
                            x: table.width - card.rateColumnWidth - 6 - 32
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32
                            horizontalAlignment: Text.AlignRight
                            text: row.modelData.cacheText
                            font.pixelSize: Metrics.captionSize
                            color: Colors.mutedText
                        }
                        PlainText {
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: card.rateColumnWidth
                            horizontalAlignment: Text.AlignRight
                            text: row.modelData.rateText
                            font.pixelSize: Metrics.captionSize
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }
    }
}
