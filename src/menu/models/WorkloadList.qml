import QtQuick
import Corvane.UI
import Corvane.Menu

// The Workloads tab: the agent's workloads (up to 340 points, then scrolling) with "Create a
// workload" when the account allows it, or the list's loading, error or empty state.
Column {
    id: tab
    required property WorkloadPicker picker
    signal createWorkload
    spacing: Metrics.groupSpacing

    PlainText {
        visible: tab.picker.errorAbove
        width: tab.width
        lines: 0
        text: tab.picker.error
        font.pixelSize: Metrics.detailSize
        color: Colors.mutedText
    }
    HoverButton {
        visible: tab.picker.errorAbove
        plain: true
        horizontalInset: 0
        implicitHeight: retryAbove.implicitHeight
        Accessible.name: "Retry"
        onClicked: tab.picker.retry()
        PlainText {
            id: retryAbove
            text: "Retry"
            font.pixelSize: Metrics.labelSize
            font.weight: Font.DemiBold
        }
    }
    SelectorResults {
        visible: tab.picker.state === WorkloadPicker.List
        width: tab.width
        maxHeight: 340
        Column {
            width: parent.width
            spacing: Metrics.lineSpacing
            Repeater {
                model: tab.picker.rows
                WorkloadRow {
                    width: parent.width
                    picker: tab.picker
                }
            }
            PickerCell {
                objectName: "createWorkload"
                visible: tab.picker.canCreate
                width: parent.width
                title: "Create a workload"
                symbol: "plus"
                toolTip: "Create a coding workload of your own."
                Accessible.description: toolTip
                onClicked: tab.createWorkload()
            }
        }
    }
    PickerPlaceholder {
        visible: tab.picker.state === WorkloadPicker.Loading
        width: tab.width
        ActivityIndicator {
            width: 16
            height: 16
        }
    }
    PickerPlaceholder {
        visible: tab.picker.state === WorkloadPicker.Error
        width: tab.width
        Column {
            spacing: Metrics.itemSpacing
            PlainText {
                width: Math.min(implicitWidth, tab.width)
                anchors.horizontalCenter: parent.horizontalCenter
                horizontalAlignment: Text.AlignHCenter
                lines: 0
                text: tab.picker.error
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
            PanelButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Retry"
                onClicked: tab.picker.retry()
            }
        }
    }
    PickerPlaceholder {
        visible: tab.picker.state === WorkloadPicker.Empty
        width: tab.width
        text: "No workloads yet."
    }
}
