import QtQuick
import Corvane.UI
import Corvane.Menu

// The Models tab of an agent's model card: the catalog's error with "Retry", then the model
// sections in a fixed-height list (or "No matching models"), or a spinner while the catalog loads.
Column {
    id: tab
    required property ModelPicker picker
    spacing: Metrics.groupSpacing
    readonly property SelectorResults results: results

    PlainText {
        visible: tab.picker.error.length > 0
        width: tab.width
        lines: 0
        text: tab.picker.error
        font.pixelSize: Metrics.detailSize
        color: Colors.mutedText
    }
    HoverButton {
        visible: tab.picker.error.length > 0
        plain: true
        horizontalInset: 0
        implicitHeight: retry.implicitHeight
        Accessible.name: "Retry"
        onClicked: tab.picker.retry()
        PlainText {
            id: retry
            text: "Retry"
            font.pixelSize: Metrics.labelSize
            font.weight: Font.DemiBold
        }
    }
    SelectorResults {
        id: results
        visible: tab.picker.hasCatalog
        width: tab.width
        fixedHeight: tab.picker.listHeight
        model: tab.picker.hasCatalog ? tab.picker.rows : null
        // Each line makes only what its kind shows.
        delegate: Loader {
            id: line
            required property int kind
            required property string title
            required property string modelId
            required property bool checked
            width: ListView.view ? ListView.view.width : 0
            sourceComponent: kind === ModelPickerRows.Header ? header
                           : kind === ModelPickerRows.Separator ? separator
                           : kind === ModelPickerRows.AllModels ? allModels
                           : kind === ModelPickerRows.Provider ? provider
                           : modelRow
            Component {
                id: header
                ModelListHeader {
                    title: line.title
                    picker: tab.picker
                }
            }
            Component {
                id: separator
                Item {
                    implicitHeight: 4 + 1 + 2
                    FullSeparator {
                        width: line.width
                    }
                }
            }
            Component {
                id: allModels
                Item {
                    implicitHeight: 8 + 1 + 30
                    FullSeparator {
                        y: 8 - 4
                        width: line.width
                    }
                    PlainText {
                        x: 2
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 2
                        text: line.title
                        font.pixelSize: Metrics.labelSize
                        font.weight: Font.DemiBold
                    }
                }
            }
            Component {
                id: provider
                Item {
                    implicitHeight: 24
                    PlainText {
                        x: 2
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 2
                        text: line.title
                        font.pixelSize: Metrics.detailSize
                        font.weight: Font.Medium
                        color: Colors.mutedText
                    }
                }
            }
            Component {
                id: modelRow
                ModelListRow {
                    title: line.title
                    modelId: line.modelId
                    checked: line.checked
                    picker: tab.picker
                }
            }
        }
    }

    PickerPlaceholder {
        visible: tab.picker.hasCatalog && tab.picker.noMatches
        width: tab.width
        text: "No matching models"
    }
    PickerPlaceholder {
        visible: !tab.picker.hasCatalog && tab.picker.loading
        width: tab.width
        ActivityIndicator {
            width: 16
            height: 16
        }
    }
}
