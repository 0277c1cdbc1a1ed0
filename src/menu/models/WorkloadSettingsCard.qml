import QtQuick
import Corvane.UI
import Corvane.Menu

// The settings of an expanded workload: strategy and slug, its settings as label and value
// lines, its savings tags, and "Edit" and "Use"; a spinner until they are read, the error with
// "Retry" after a failed read.
Rectangle {
    id: card
    property alias companion: rules.companion
    property alias client: rules.client
    property alias choiceId: rules.choiceId
    property alias confirmed: rules.confirmed
    readonly property WorkloadSettings rules: rules

    implicitHeight: column.implicitHeight + 16
    radius: Metrics.hoverRadius
    color: Colors.wash(0.045)

    WorkloadSettings {
        id: rules
    }
    Column {
        id: column
        x: 10
        y: 8
        width: card.width - 20

        Item {
            visible: rules.state === WorkloadSettings.Detail
            width: column.width
            height: strategy.implicitHeight + 4
            PlainText {
                id: strategy
                objectName: "strategyLabel"
                width: Math.min(implicitWidth, column.width - (slug.visible ? slug.width + 12 : 0))
                text: rules.strategyLabel
                // 12.5 points, in whole pixels.
                font.pixelSize: Metrics.bodySize
                font.weight: Font.DemiBold
            }
            PlainText {
                id: slug
                visible: rules.slug.length > 0
                anchors.right: parent.right
                anchors.baseline: strategy.baseline
                width: Math.min(implicitWidth, column.width / 2)
                text: rules.slug
                elide: Text.ElideMiddle
                font.family: "monospace"
                font.pixelSize: Metrics.detailSize
                color: Colors.mutedText
            }
        }
        Repeater {
            model: rules.state === WorkloadSettings.Detail ? rules.settings : []
            Row {
                required property workloadSettingValue modelData
                height: 20
                spacing: Metrics.groupSpacing
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 52
                    text: modelData.label
                    font.pixelSize: Metrics.labelSize
                    color: Colors.mutedText
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, column.width - 60)
                    text: modelData.value
                    elide: Text.ElideMiddle
                    font.pixelSize: Metrics.labelSize
                }
            }
        }
        Item {
            visible: rules.state === WorkloadSettings.Detail && rules.tags.length > 0
            width: column.width
            height: 7 + 18
            Row {
                y: 7
                spacing: 5
                Repeater {
                    model: rules.tags
                    Rectangle {
                        required property string modelData
                        width: tag.implicitWidth + 14
                        height: 18
                        radius: Metrics.pillRadius
                        color: Colors.wash(0.08)
                        PlainText {
                            id: tag
                            anchors.centerIn: parent
                            text: modelData
                            font.pixelSize: Metrics.detailSize
                            font.weight: Font.Medium
                            color: Colors.wash(0.8)
                        }
                    }
                }
            }
        }
        Item {
            visible: rules.state === WorkloadSettings.Error
            width: column.width
            height: Math.max(errorText.implicitHeight, retry.height) + 8
            PlainText {
                id: errorText
                y: 4
                width: column.width - retry.width - 8
                lines: 0
                text: rules.error
                font.pixelSize: Metrics.labelSize
                color: Colors.mutedText
            }
            PanelButton {
                id: retry
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "Retry"
                onClicked: rules.retry()
            }
        }
        Item {
            visible: rules.state === WorkloadSettings.Loading
            width: column.width
            height: 44
            ActivityIndicator {
                anchors.centerIn: parent
                width: 16
                height: 16
            }
        }
        Item {
            visible: rules.showsEdit || rules.showsUse
            width: column.width
            height: 10 + 28
            Row {
                y: 10
                width: parent.width
                spacing: Metrics.itemSpacing
                readonly property int shown: (rules.showsEdit ? 1 : 0) + (rules.showsUse ? 1 : 0)
                PanelButton {
                    visible: rules.showsEdit
                    wide: true
                    width: (parent.width - (parent.shown - 1) * 6) / parent.shown
                    text: "Edit"
                    onClicked: rules.edit()
                }
                PanelButton {
                    objectName: "use"
                    visible: rules.showsUse
                    wide: true
                    prime: true
                    enabled: rules.useEnabled
                    width: (parent.width - (parent.shown - 1) * 6) / parent.shown
                    text: "Use"
                    toolTip: "Use this workload as this harness's model."
                    Accessible.description: toolTip
                    onClicked: rules.use()
                }
            }
        }
    }
}
