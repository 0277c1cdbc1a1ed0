import QtQuick
import Corvane.UI
import Corvane.Onboarding

// What keeping Corvane in the menu bar means: a mock bar with the status item, and under it the
// panel's real views on the sample model in a popover whose caret points at the item. It
// measures its popover and tells how tall the whole pane is.
Item {
    id: pane
    property url menuPreviewSource
    property QtObject menuPanel: null
    property MenuBarPageModel page: null
    signal heightReported(real height)

    readonly property real barWidth: 310
    readonly property real menuScale: 0.86
    readonly property real panelWidth: 312

    width: 440
    height: measure.measured
    implicitWidth: 440
    implicitHeight: measure.measured
    Accessible.role: Accessible.Grouping
    Accessible.name: "Menu preview with sample data"

    MenuPreviewMeasure {
        id: measure
        onHeightReported: height => pane.heightReported(height)
    }
    readonly property real shadowRoom: outline.shadowRoom

    Rectangle {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        width: pane.barWidth
        height: 28
        radius: 8
        color: Colors.wash(0.08)
        Accessible.ignored: true
        Row {
            id: items
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            Rectangle {
                id: statusItem
                height: 20
                width: statusRow.implicitWidth + 14
                radius: 5
                color: Colors.wash(0.2)
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    id: statusRow
                    anchors.centerIn: parent
                    spacing: 5
                    Text {
                        visible: (pane.page ? pane.page.statusText : "").length > 0
                        text: (pane.page ? pane.page.statusText : "")
                        textFormat: Text.PlainText
                        font: Typeface.pelm(12, Font.Medium)
                        color: Colors.wash(0.92)
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    StatusGaugeImage {
                        visible: (pane.page ? pane.page.statusText : "").length === 0
                        width: 17
                        height: 15
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Symbol {
                name: "wifi"
                width: 16
                height: 16
                pointSize: 15
                color: Colors.wash(0.92)
                anchors.verticalCenter: parent.verticalCenter
            }
            Symbol {
                name: "battery.75percent"
                width: 24
                height: 16
                pointSize: 22
                color: Colors.wash(0.92)
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: "Fri 9:41"
                textFormat: Text.PlainText
                font: Typeface.pelm(12, Font.Medium)
                color: Colors.wash(0.92)
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    // The popover hangs 2 points under the bar with its caret under the status item's centre.
    Item {
        id: popover
        readonly property real itemCentre: items.x + statusItem.x + statusItem.width / 2
        readonly property real centre: statusItem.width > 0 ? itemCentre : 155
        x: bar.x + centre - width / 2
        y: 30 - pane.shadowRoom
        width: pane.panelWidth + 2 * pane.shadowRoom
        height: content.height + 2 * pane.shadowRoom
        transform: Scale {
            origin.x: popover.width / 2
            origin.y: pane.shadowRoom
            xScale: pane.menuScale
            yScale: pane.menuScale
        }
        PopoverOutline {
            id: outline
            anchors.fill: parent
        }
        Column {
            id: content
            x: pane.shadowRoom
            y: pane.shadowRoom
            onHeightChanged: measure.report(height)
            Component.onCompleted: measure.report(height)
            width: pane.panelWidth
            Item { width: pane.panelWidth; height: 9 }
            Loader {
                id: menu
                width: pane.panelWidth
                height: item ? (item as Item).implicitHeight : 0
                Component.onCompleted: {
                    if (String(pane.menuPreviewSource).length > 0)
                        setSource(pane.menuPreviewSource, { panel: pane.menuPanel,
                                                            showsBorder: true,
                                                            drawsSurface: false })
                }
            }
        }
    }
}
