import QtQuick
import Corvane.UI
import Corvane.Menu

// One switch target of the Claude row's confirmation: a pill with its label and a check box.
// A click switches it at once; while its change runs the box spins, pill and box glow in the
// accent and the whole target dims with the row's tile.
HoverButton {
    id: check
    // One of the targets of a CleanHarnessRowModel's view.
    property claudeCheckTargetValue target
    property real pulseOpacity: 1
    readonly property color accent: Colors.corvaneAccent
    signal toggled

    horizontalInset: 0
    enabled: !check.target.disabled
    onClicked: check.toggled()
    Accessible.role: Accessible.Button
    Accessible.name: check.target.label
    Accessible.description: check.target.accessibilityValue
    toolTip: check.target.tooltip

    Row {
        spacing: 5
        opacity: check.target.pending ? check.pulseOpacity : 1
        Item {
            width: pill.width
            height: 24
            SoftGlow {
                anchors.fill: parent
                anchors.margins: -5
                visible: check.target.pending
                radius: Metrics.badgeRadius
                blur: 5
                color: Colors.alpha(Colors.corvaneAccent, 0.28)
            }
            Rectangle {
                id: pill
                width: pillText.implicitWidth + 16
                height: 24
                radius: Metrics.badgeRadius
                color: Colors.wash(check.target.pillFill || 0.06)
                border.width: check.target.pending ? 0.75 : 0
                border.color: Colors.alpha(Colors.corvaneAccent, 0.45)
                PlainText {
                    id: pillText
                    anchors.centerIn: parent
                    text: check.target.label
                    font.pixelSize: Metrics.detailSize
                    font.weight: Font.Medium
                    color: check.target.labelWhite ? Colors.text : Colors.mutedText
                }
            }
        }
        Item {
            width: 24
            height: 24
            SoftGlow {
                anchors.fill: parent
                anchors.margins: -5
                visible: check.target.pending
                radius: Metrics.badgeRadius
                blur: 5
                color: Colors.alpha(Colors.corvaneAccent, 0.28)
            }
            Rectangle {
                anchors.fill: parent
                radius: Metrics.badgeRadius
                color: Colors.wash(0.06)
                border.width: 0.75
                border.color: check.target.boxAccent ? Colors.alpha(Colors.corvaneAccent, 0.45)
                                                      : Colors.wash(0.14)
            }
            Symbol {
                anchors.fill: parent
                visible: check.target.mark === 1
                name: "checkmark"
                pointSize: 10
                color: check.accent
            }
            ActivityIndicator {
                anchors.centerIn: parent
                visible: check.target.mark === 2
                scale: 0.8
            }
        }
    }
}
