import QtQuick
import Corvane.UI
import Corvane.Charts

// The date-range side card, frame padding included: the ready-made ranges, a divider and the
// calendar column (month header with its menu and arrows, the weekday titles and the days, the
// apply button). Return applies the picked range.
Item {
    id: card
    property Companion companion: null
    readonly property RangePickerModel rules: rules
    readonly property color muted: Colors.mutedText
    property bool monthMenuOpen: false

    implicitWidth: 378
    implicitHeight: content.implicitHeight + 16
    focus: true
    Keys.onReturnPressed: rules.apply()
    Keys.onEnterPressed: rules.apply()
    Keys.onEscapePressed: event => { event.accepted = card.monthMenuOpen; card.monthMenuOpen = false }

    RangePickerModel {
        id: rules
        companion: card.companion
    }
    Component.onCompleted: rules.shown()

    Row {
        id: content
        x: 8
        y: 8
        topPadding: 4
        bottomPadding: 4
        spacing: 10

        Column {
            id: shortcuts
            width: 112
            topPadding: 2
            spacing: 2
            Repeater {
                model: rules.shortcuts
                HoverButton {
                    id: row
                    required property string key
                    required property string title
                    required property bool current
                    width: shortcuts.width
                    implicitHeight: Metrics.chipHeight
                    horizontalInset: 8
                    selected: current
                    Accessible.name: title
                    Accessible.description: current ? "Selected" : ""
                    onHoveredChanged: if (hovered) rules.pointAtShortcut(key)
                    onClicked: rules.chooseShortcut(key)
                    PlainText {
                        width: parent.width
                        height: row.height
                        verticalAlignment: Text.AlignVCenter
                        text: row.title
                        font.pixelSize: Metrics.labelSize
                        font.weight: row.current ? Font.DemiBold : Font.Normal
                        opacity: row.current ? 1 : 0.78
                    }
                }
            }
        }
        Rectangle {
            width: 1
            height: calendar.height
            // The standard divider with white 0.12 over it, all at 0.6.
            color: Colors.wash(0.125)
        }
        Column {
            id: calendar
            width: 224
            spacing: 10

            Item {
                id: header
                width: calendar.width
                height: 24
                HoverButton {
                    id: monthButton
                    x: 4
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: Metrics.controlHeight
                    horizontalInset: 4
                    selected: card.monthMenuOpen
                    Accessible.name: "Month"
                    Accessible.description: rules.monthTitle
                    onClicked: card.monthMenuOpen = !card.monthMenuOpen
                    Row {
                        height: monthButton.height
                        spacing: Metrics.tightSpacing
                        PlainText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: rules.monthTitle
                            font.pixelSize: Metrics.bodySize
                            font.weight: Font.DemiBold
                            elide: Text.ElideNone
                        }
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 10
                            height: 10
                            name: "chevron.down"
                            pointSize: 9
                            color: card.muted
                        }
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: [{ symbol: "chevron.left", by: -1, name: "Previous month" },
                                { symbol: "chevron.right", by: 1, name: "Next month" }]
                        HoverButton {
                            id: arrow
                            required property var modelData
                            width: 24
                            height: 24
                            horizontalInset: 0
                            enabled: modelData.by < 0 ? rules.canStepBack : rules.canStepForward
                            opacity: enabled ? 1 : 0.3
                            Accessible.name: modelData.name
                            onClicked: rules.step(modelData.by)
                            Symbol {
                                x: (arrow.width - width) / 2
                                y: (arrow.height - height) / 2
                                width: 12
                                height: 12
                                name: arrow.modelData.symbol
                                pointSize: 11
                            }
                        }
                    }
                }
            }
            Grid {
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 7
                columnSpacing: 0
                rowSpacing: 2
                Repeater {
                    model: rules.weekdays
                    PlainText {
                        required property string modelData
                        width: 32
                        height: 18
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        font.pixelSize: Metrics.captionSize
                        font.weight: Font.Medium
                        color: card.muted
                    }
                }
                Repeater {
                    model: rules.cells
                    Item {
                        id: cell
                        required property string key
                        required property bool empty
                        required property int day
                        required property bool endpoint
                        required property bool inRange
                        required property bool roundLeft
                        required property bool roundRight
                        required property bool pickable
                        required property bool isToday
                        width: 32
                        height: 30
                        Accessible.role: empty ? Accessible.NoRole : Accessible.Button
                        Accessible.name: empty ? "" : key
                        Accessible.description: endpoint ? "Selected" : ""
                        RangeDayMark {
                            anchors.fill: parent
                            visible: !cell.empty
                            band: cell.inRange
                            roundLeft: cell.roundLeft
                            roundRight: cell.roundRight
                            endpoint: cell.endpoint
                            ring: cell.isToday && !cell.inRange
                            accent: Colors.corvaneAccent
                        }
                        PlainText {
                            anchors.fill: parent
                            visible: !cell.empty
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: cell.day
                            font.pixelSize: Metrics.labelSize
                            font.weight: cell.endpoint || cell.isToday ? Font.DemiBold : Font.Normal
                            color: cell.endpoint ? Colors.ink : cell.pickable ? Colors.text
                                                                          : Colors.alpha(Colors.mutedText, 0.45)
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: !cell.empty && cell.pickable
                            onClicked: rules.pick(cell.key)
                        }
                    }
                }
            }
            Item {
                width: calendar.width
                height: 30
                Rectangle {
                    id: applyButton
                    y: 2
                    width: parent.width
                    height: 28
                    radius: Metrics.fieldRadius
                    color: rules.applyEnabled ? Colors.corvaneAccent : Colors.wash(0.08)
                    Accessible.role: Accessible.Button
                    Accessible.name: rules.applyText
                    Accessible.onPressAction: rules.apply()
                    PlainText {
                        anchors.fill: parent
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        text: rules.applyText
                        font.pixelSize: Metrics.labelSize
                        font.weight: Font.DemiBold
                        color: rules.applyEnabled ? Colors.ink : card.muted
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: rules.applyEnabled
                        onClicked: rules.apply()
                    }
                }
            }
        }
    }

    // The month menu over the calendar; a click beside it closes it.
    MouseArea {
        anchors.fill: parent
        visible: card.monthMenuOpen
        onClicked: card.monthMenuOpen = false
    }
    Rectangle {
        id: monthMenu
        visible: card.monthMenuOpen
        x: content.x + calendar.x + 4
        y: content.y + content.topPadding + header.height + 2
        width: 150
        height: Math.min(monthList.contentHeight + 8, card.height - y - 8)
        radius: Metrics.fieldRadius
        color: Colors.menuRaised
        border.color: Colors.wash(0.12)
        ListView {
            id: monthList
            x: 4
            y: 4
            width: monthMenu.width - 8
            height: monthMenu.height - 8
            clip: true
            model: rules.months
            boundsBehavior: Flickable.StopAtBounds
            delegate: HoverButton {
                id: item
                required property string key
                required property string title
                width: monthList.width
                implicitHeight: Metrics.controlHeight
                Accessible.name: title
                onClicked: {
                    card.monthMenuOpen = false
                    rules.showMonth(key)
                }
                Item {
                    anchors.fill: parent
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        visible: item.title === rules.monthTitle
                        name: "checkmark"
                        pointSize: 11
                    }
                    PlainText {
                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        text: item.title
                        font.pixelSize: Metrics.bodySize
                    }
                }
            }
        }
    }
}
