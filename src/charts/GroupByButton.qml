import QtQuick
import Corvane.UI
import Corvane.Charts

// The pill naming the chart's grouping; a click opens the "groupby" side card with the
// picker (and closes it again). Its text is muted until the range is settled; its host gives
// both.
Item {
    id: button
    property Companion companion: null
    property bool settled: true
    // The room its host leaves it; a longer grouping's name elides.
    property real maximumWidth: Infinity
    readonly property GroupByPickerModel rules: rules

    implicitWidth: Math.min(groupName.implicitWidth + Metrics.groupByChrome, maximumWidth)
    implicitHeight: Math.max(20, label.implicitHeight) + 4

    GroupByPickerModel {
        id: rules
        companion: button.companion
    }
    Accessible.role: Accessible.Button
    Accessible.name: "Group by"
    Accessible.description: rules.accessibilityValue

    Rectangle {
        x: 2
        y: 2
        width: button.width - 4
        height: button.height - 4
        radius: Metrics.pillRadius
        color: Colors.text
        opacity: rules.open ? 0.11 : 0.07
    }
    Row {
        id: label
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: Metrics.tightSpacing
        PlainText {
            id: groupName
            objectName: "groupName"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, button.width - Metrics.groupByChrome)
            text: rules.label
            font.pixelSize: Metrics.detailSize
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            color: button.settled ? Colors.text : Colors.mutedText
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            name: "chevron.down"
            pointSize: 8
            color: button.settled ? Colors.text : Colors.mutedText
            rotation: rules.open ? 180 : 0
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: rules.openGroupBy()
    }
    HelpTip {
        text: "Group by"
        hovered: mouse.containsMouse
    }
    SnappyPopover {
        anchors.fill: parent
        isPresented: rules.open
        popsIn: true
        onDismissed: if (rules.open) rules.openGroupBy()
        content: Component {
            Item {
                implicitWidth: picker.implicitWidth + 16
                implicitHeight: picker.implicitHeight + 16
                GroupByPicker {
                    id: picker
                    x: 8
                    y: 8
                    rules: button.rules
                }
            }
        }
    }
}
