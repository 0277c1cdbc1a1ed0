import QtQuick
import Corvane.UI
import Corvane.Menu

// One model of the model list: its name (wrapping when long) and a check mark on the agent's
// model; a click chooses it.
HoverButton {
    id: row
    property string title
    property string modelId
    property bool checked
    property ModelPicker picker

    horizontalInset: 5
    implicitHeight: Math.max(32, name.implicitHeight + 8)
    Accessible.name: title
    Accessible.description: checked ? "Selected" : ""
    onClicked: picker.choose(modelId)

    PlainText {
        id: name
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 4 - (row.checked ? 14 : 0)
        lines: 0
        text: row.title
        font.pixelSize: Metrics.bodySize
    }
    Loader {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        active: row.checked
        sourceComponent: Symbol {
            width: 14
            height: 14
            name: "checkmark"
            pointSize: 13
            color: Colors.corvaneAccent
        }
    }
}
