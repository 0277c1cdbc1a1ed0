import QtQuick
import Corvane.UI
import Corvane.Menu

// One workload: its name (semibold when current), the company badge, a spinner while it is
// being applied and a chevron that turns as the row expands into its settings.
Column {
    id: row
    required property string key
    required property string title
    required property bool company
    required property bool current
    required property bool applying
    required property bool expanded
    property WorkloadPicker picker

    HoverButton {
        width: row.width
        implicitHeight: 32
        horizontalInset: 10
        selected: row.current
        Accessible.name: row.company ? row.title + ", Company" : row.title
        Accessible.description: row.current ? "Selected" : "Not selected"
        onClicked: row.picker.toggle(row.key)
        Item {
            anchors.fill: parent
            Row {
                height: parent.height
                spacing: Metrics.groupSpacing
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, row.width - 20 - 40 - (badge.visible ? badge.width + 8 : 0))
                    text: row.title
                    font.pixelSize: Metrics.bodySize
                    font.weight: row.current ? Font.DemiBold : Font.Normal
                }
                PickerBadge {
                    id: badge
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.company
                    text: "Company"
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Metrics.groupSpacing
                ActivityIndicator {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.applying
                    width: 12
                    height: 12
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    name: "chevron.right"
                    pointSize: 9
                    color: Colors.mutedText
                    rotation: row.expanded ? 90 : 0
                    Behavior on rotation {
                        NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }
    Loader {
        active: row.expanded
        visible: active
        width: row.width
        sourceComponent: Item {
            implicitHeight: settings.implicitHeight + 2 + 4
            WorkloadSettingsCard {
                id: settings
                y: 2
                width: parent.width
                companion: row.picker.companion
                client: row.picker.client
                choiceId: row.key
                confirmed: row.picker.confirmed
            }
        }
    }
}
