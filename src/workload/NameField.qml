import QtQuick
import Corvane.UI
import Corvane.Workload

// The workload's name: typed for a new workload, with the slug it will be saved under beside it
// when that differs; shown as fixed text for an edited one. Return saves.
Column {
    id: field
    required property WorkloadEditorModel model
    readonly property bool focused: input.activeFocus
    spacing: 9

    NameFieldModel {
        id: rules
        model: field.model
    }

    PlainText {
        leftPadding: 2
        text: "Name"
        font: Typeface.pelm(Metrics.detailSize, Font.Medium)
        color: Colors.faint
    }
    Rectangle {
        id: box
        width: field.width
        height: 38
        radius: 8
        color: rules.creating ? Colors.shade(0.45) : Colors.glassRaised
        border.width: 1
        border.color: input.activeFocus ? Colors.alpha(Colors.glassInk, 0.55) : Colors.glassLineStrong
        Accessible.role: Accessible.EditableText
        Accessible.name: rules.creating ? "Name, which is what you pick as the model" : "Name, fixed"

        MouseArea {
            anchors.fill: parent
            enabled: rules.creating
            cursorShape: rules.creating ? Qt.IBeamCursor : Qt.ArrowCursor
            onPressed: input.forceActiveFocus()
        }
        Row {
            visible: rules.creating
            x: 12
            width: box.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: Metrics.groupSpacing
            TextInput {
                id: input
                objectName: "nameInput"
                width: parent.width - (hint.visible ? hint.width + 8 : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: rules.text
                font: Typeface.pelm(Metrics.pageTextSize)
                color: Colors.glassInk
                selectByMouse: true
                selectionColor: Colors.glassLineStrong
                clip: true
                onTextEdited: rules.text = text
                onAccepted: rules.submit()
                PlainText {
                    visible: input.text.length === 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: "e.g. Night shift"
                    font: input.font
                    color: Colors.faint
                }
            }
            PlainText {
                id: hint
                visible: rules.hint.length > 0
                // Yields width to the typed text first.
                width: Math.min(implicitWidth, Math.max(40, parent.width - input.contentWidth - 16))
                anchors.verticalCenter: parent.verticalCenter
                text: rules.hint
                font.family: "monospace"
                // 11.5 points, in whole pixels.
                font.pixelSize: 12
                elide: Text.ElideMiddle
                color: Colors.faint
                Accessible.name: "Picked as " + rules.hint
            }
        }
        PlainText {
            visible: !rules.creating
            x: 12
            width: box.width - 24
            anchors.verticalCenter: parent.verticalCenter
            text: rules.fixedName
            font: Typeface.pelm(Metrics.pageTextSize)
            color: Colors.muted
        }
    }
}
