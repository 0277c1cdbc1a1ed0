import QtQuick
import Corvane.UI

// A page's bottom row: the primary button alone across the row, or 260 points wide beside the
// secondary button at its own size. Always 48 points tall.
Item {
    id: row
    property string primaryTitle
    property bool primaryBusy: false
    property bool primaryEnabled: true
    property bool alwaysHint: false
    property bool answersEnter: true
    // Empty: no secondary button.
    property string secondaryTitle
    property bool secondaryEnabled: true
    // The row laid out at exactly this width; 0 takes what it is offered.
    property real rowWidth: 0
    signal primaryActivated()
    signal secondaryActivated()

    readonly property bool hasSecondary: secondaryTitle.length > 0
    implicitHeight: Metrics.buttonHeight
    height: Metrics.buttonHeight

    Row {
        id: buttons
        anchors.centerIn: parent
        width: row.rowWidth > 0 ? row.rowWidth : row.width
        spacing: Metrics.fieldSpacing
        PrimaryButton {
            objectName: "primary"
            width: row.hasSecondary ? 260 : buttons.width
            height: Metrics.buttonHeight
            title: row.primaryTitle
            busy: row.primaryBusy
            enabled: row.primaryEnabled
            alwaysHint: row.alwaysHint
            answersEnter: row.answersEnter
            onActivated: row.primaryActivated()
        }
        SecondaryButton {
            objectName: "secondary"
            visible: row.hasSecondary
            height: Metrics.buttonHeight
            width: implicitWidth
            title: row.secondaryTitle
            enabled: row.secondaryEnabled
            onActivated: row.secondaryActivated()
        }
    }
}
