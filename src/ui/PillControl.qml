import QtQuick
import Corvane.UI

// The segmented control: pills in a rounded track (white 0.07, radius 9) with the thumb behind
// the shown pill. Items are scalars; `labels` (and optional `icons`) name them. The rules are
// PillControlModel's: a press commits at once, the release only when the pill re-selects.
Item {
    id: control

    property alias items: rules.items
    property alias selection: rules.selection
    property alias disabledItems: rules.disabled
    property alias reselectItems: rules.reselects
    property var labels: []
    property var icons: []
    property real horizontalPadding: 10
    property real minWidth: 0
    property real pillHeight: 20
    property bool fill: false
    readonly property PillControlModel rules: rules
    signal selected(var item)

    PillControlModel {
        id: rules
        height: control.pillHeight
        onSelected: item => control.selected(item)
    }

    implicitWidth: row.implicitWidth + 2 * Metrics.pillInset
    implicitHeight: row.implicitHeight + 2 * Metrics.pillInset

    Rectangle {
        anchors.fill: parent
        radius: Metrics.pillRadius
        color: Colors.wash(0.07)
    }
    PillThumb {
        x: Metrics.pillInset
        y: Metrics.pillInset
        width: row.width
        height: row.height
        frame: rules.thumbFrame
    }
    Row {
        id: row
        x: Metrics.pillInset
        y: Metrics.pillInset
        spacing: Metrics.pillGap
        Repeater {
            model: rules.items.length
            delegate: Item {
                id: pill
                required property int index
                readonly property bool disabled: rules.disabled[index] === true
                readonly property bool iconic: !!control.icons[index]
                // Sized by what it draws: the icon, else the label.
                implicitWidth: Math.max((iconic ? Metrics.pillIconWidth : label.implicitWidth)
                                        + 2 * control.horizontalPadding, control.minWidth)
                implicitHeight: Math.max(label.implicitHeight, control.pillHeight)
                width: control.fill
                       ? Math.max(implicitWidth, (control.width - 2 * Metrics.pillInset
                                                  - Metrics.pillGap * (rules.items.length - 1))
                                                 / rules.items.length)
                       : implicitWidth
                height: implicitHeight
                onWidthChanged: rules.report(index, width, height)
                onHeightChanged: rules.report(index, width, height)
                Component.onCompleted: rules.report(index, width, height)
                Accessible.name: control.labels[index] || ""
                Accessible.selected: index === rules.shownIndex

                PlainText {
                    id: label
                    anchors.centerIn: parent
                    visible: !pill.iconic
                    text: control.labels[pill.index] || ""
                    // 10.5 points, in whole pixels.
                    font.pixelSize: Metrics.detailSize
                    font.weight: Font.DemiBold
                    elide: Text.ElideNone
                    color: rules.shownIndex, rules.pillColor(pill.index)
                }
                Symbol {
                    id: glyph
                    anchors.fill: parent
                    visible: pill.iconic
                    name: control.icons[pill.index] || ""
                    pointSize: 11
                    color: rules.shownIndex, rules.pillColor(pill.index)
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !pill.disabled
                    // The press commits; the click finds it current.
                    onPressed: rules.choose(pill.index)
                    onClicked: rules.choose(pill.index)
                }
            }
        }
    }
}
