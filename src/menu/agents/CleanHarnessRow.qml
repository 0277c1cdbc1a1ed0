import QtQuick
import Corvane.UI
import Corvane.Charts
import Corvane.Menu

// One coding agent in the panel: its tile (a click asks to switch Corvane in it on or off), its
// name and second line, and at the end its spend, its on/off state or the confirmation. Hovering
// the row opens its detail card beside the panel. All rules are the row model's.
Item {
    id: root
    property Companion companion: null
    property string harness
    // A desktop app of this agent whose restart the row offers inline (its id), or "".
    property string inlineRestartApp: ""
    readonly property CleanHarnessRowModel model: row
    readonly property color muted: Colors.mutedText
    readonly property color accent: Colors.corvaneAccent
    readonly property bool confirming: row.view.confirming
    readonly property var dump: ({ view: row.view, powerHint: row.powerHint,
                                   detailShown: row.detailShown, opacity: row.pulse.opacity,
                                   highlighted: row.hover.highlighted })

    CleanHarnessRowModel {
        id: row
        companion: root.companion
        harness: root.harness
        inlineRestartApp: root.inlineRestartApp
        shownOnScreen: root.Window.window !== null && root.Window.window.visible
    }

    visible: row.known
    width: parent ? parent.width : Metrics.menuPanelWidth
    implicitWidth: Metrics.menuPanelWidth
    implicitHeight: row.known ? Math.max(36, texts.implicitHeight) + 8 : 0

    // The highlight reaches 4 points past the row on every side.
    Rectangle {
        x: -4
        y: -4
        width: root.width + 8
        height: root.height + 8
        radius: Metrics.hoverRadius
        color: Colors.text
        opacity: row.hover.highlighted ? 0.055 : 0
        Behavior on opacity { NumberAnimation { duration: 70; easing.type: Easing.OutQuad } }
    }
    // A click anywhere on the row asks like a click on the tile.
    MouseArea {
        anchors.fill: parent
        enabled: row.view.clickable
        onClicked: row.toggle()
        Accessible.role: Accessible.Button
        Accessible.name: row.view.backgroundLabel
        Accessible.description: row.view.accessibilityValue
    }
    HoverHandler {
        onHoveredChanged: hovered ? row.pointerEntered() : row.pointerLeft()
    }

    HoverButton {
        id: tile
        objectName: "tile"
        // Focus on the tile opens the detail card, as hovering the row does.
        onActiveFocusChanged: row.focusChanged(activeFocus)
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        horizontalInset: 0
        enabled: row.view.clickable
        onClicked: row.toggle()
        Accessible.name: row.view.tileLabel
        Accessible.description: row.view.tileTooltip
        toolTip: row.view.tileTooltip
        Item {
            width: 36
            height: 36
            opacity: row.pulse.opacity
            Behavior on opacity {
                NumberAnimation {
                    duration: row.pulse.duration
                    easing.type: row.pulse.easesInOut ? Easing.InOutQuad : Easing.OutQuad
                }
            }
            HarnessTile {
                anchors.fill: parent
                harness: root.harness
                name: row.view.name
                size: 36
                glyphOpacity: row.powerHint ? 0.1 : 1
                Behavior on glyphOpacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
            }
            Symbol {
                anchors.fill: parent
                name: "power"
                pointSize: 16
                color: Colors.text
                opacity: row.powerHint ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
            }
        }
    }

    Column {
        id: texts
        x: tile.x + 36 + 9
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, trailing.x + trailing.reach - 4 - x)
        spacing: Metrics.textSpacing

        Row {
            spacing: Metrics.itemSpacing
            height: nameText.implicitHeight
            PlainText {
                id: nameText
                text: row.view.rowName
                font.pixelSize: Metrics.labelSize
                font.weight: Font.Medium
                // Never cut while the row is at rest; free to give way while it asks.
                width: root.confirming ? Math.min(implicitWidth, texts.width) : implicitWidth
                Behavior on width { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }
            Rectangle {
                visible: row.view.nameBadge !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 10
                height: badgeText.implicitHeight + 3
                radius: height / 2
                color: Colors.wash(0.08)
                PlainText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: row.view.nameBadge
                    font.pixelSize: Metrics.footnoteSize
                    font.weight: Font.Medium
                    color: root.muted
                }
            }
            Loader {
                active: row.view.showsInlineRestart
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: RestartAppControl {
                    leftPadding: 2
                    companion: root.companion
                    app: root.inlineRestartApp
                    confirmTitle: "Confirm"
                }
            }
        }

        Item {
            id: second
            width: texts.width
            height: secondLabel.visible ? secondLabel.implicitHeight + (row.view.secondPadded ? 4 : 0)
                                        : modelButton.implicitHeight + 4
            PlainText {
                id: secondLabel
                visible: row.view.secondLine !== CleanHarnessRowKinds.Model
                y: row.view.secondPadded ? 2 : 0
                width: Math.min(implicitWidth, second.width)
                text: row.view.secondText
                font.pixelSize: Metrics.captionSize
                color: root.muted
                elide: row.view.secondLine === CleanHarnessRowKinds.Status ? Text.ElideNone : Text.ElideRight
                opacity: 1
            }
            HoverButton {
                id: modelButton
                objectName: "modelButton"
                visible: row.view.secondLine === CleanHarnessRowKinds.Model
                y: 2
                horizontalInset: 0
                hoverExpansion: 6
                hoverVerticalExpansion: 1
                onClicked: row.openModels()
                Accessible.name: "Model"
                Accessible.description: row.view.modelTooltip
                toolTip: row.view.modelTooltip
                Row {
                    spacing: 5
                    PlainText {
                        width: row.view.modelWidth
                        text: row.view.secondText
                        font.pixelSize: Metrics.captionSize
                        color: root.muted
                    }
                    Symbol {
                        width: 8
                        height: 12
                        name: "chevron.down"
                        pointSize: 8
                        color: root.muted
                    }
                }
            }
        }
    }

    Item {
        id: trailing
        // How far the area reaches left of its place (the question reaches into the spacer).
        readonly property real reach: row.view.trailing === CleanHarnessRowKinds.Question ? 14 : 0
        readonly property Item shown: [targets, question, onOff, spend][row.view.trailing]
        x: root.width - 6 - width
        anchors.verticalCenter: parent.verticalCenter
        width: shown ? shown.implicitWidth : 0
        height: shown ? shown.implicitHeight : 0

        Column {
            id: targets
            anchors.right: parent.right
            visible: row.view.trailing === CleanHarnessRowKinds.Targets
            spacing: 5
            Repeater {
                model: row.view.targets
                delegate: ClaudeCheckRow {
                    required property claudeCheckTargetValue modelData
                    anchors.right: parent.right
                    target: modelData
                    pulseOpacity: row.pulse.opacity
                    onToggled: row.toggleTarget(modelData.id)
                }
            }
        }
        Row {
            id: question
            anchors.right: parent.right
            visible: row.view.trailing === CleanHarnessRowKinds.Question
            spacing: Metrics.tightSpacing
            Rectangle {
                width: questionText.implicitWidth + 14
                height: 24
                radius: Metrics.badgeRadius
                color: Colors.wash(0.12)
                PlainText {
                    id: questionText
                    anchors.centerIn: parent
                    text: row.view.question
                    font.pixelSize: Metrics.captionSize
                    font.weight: Font.Medium
                }
                // A click on the question ends here, never at the row behind it.
                MouseArea { anchors.fill: parent }
            }
            InlineConfirmBadge {
                objectName: "confirm"
                symbol: "checkmark"
                label: row.view.checkLabel
                highlighted: row.view.checkHighlighted
                onAction: row.confirm()
            }
            InlineConfirmBadge {
                symbol: "xmark"
                label: "Cancel"
                highlighted: row.view.cancelHighlighted
                onAction: row.cancel()
            }
        }
        Item {
            id: onOff
            anchors.right: parent.right
            visible: row.view.trailing === CleanHarnessRowKinds.OnOff
            implicitWidth: row.view.wishText !== "" ? signedOutWish.implicitWidth
                                                              : onOffRow.implicitWidth
            implicitHeight: Math.max(signedOutWish.implicitHeight, onOffRow.implicitHeight)
            PlainText {
                id: signedOutWish
                anchors.right: parent.right
                visible: row.view.wishText !== ""
                text: row.view.wishText
                font.pixelSize: Metrics.captionSize
                color: root.accent
            }
            Row {
                id: onOffRow
                anchors.right: parent.right
                visible: !signedOutWish.visible
                spacing: 5
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: Metrics.barRadius
                    color: row.view.connected ? root.accent : Colors.wash(0.25)
                }
                PlainText {
                    text: row.view.connected ? "On" : "Off"
                    font.pixelSize: Metrics.detailSize
                    font.weight: Font.Medium
                    color: row.view.connected ? Colors.text : root.muted
                }
            }
        }
        Column {
            id: spend
            anchors.right: parent.right
            visible: row.view.trailing === CleanHarnessRowKinds.Spend
            spacing: Metrics.textSpacing
            Item {
                anchors.right: parent.right
                implicitWidth: Math.max(figure.implicitWidth, row.view.loading ? 44 : 0)
                implicitHeight: figure.implicitHeight
                width: implicitWidth
                height: implicitHeight
                Accessible.role: Accessible.StaticText
                Accessible.name: row.view.spendLabel
                RowDigits {
                    id: figure
                    anchors.right: parent.right
                    text: row.view.spendText
                    font: Qt.font({ family: Typeface.family, pixelSize: Metrics.labelSize, weight: Font.Medium })
                    opacity: row.view.loading ? 0 : 1
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                }
                LoadingBarItem {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 9
                    opacity: row.view.loading ? 1 : 0
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                }
            }
            PlainText {
                anchors.right: parent.right
                visible: row.view.below !== CleanHarnessRowKinds.LoadingBar
                text: row.view.belowText
                font.pixelSize: Metrics.captionSize
                color: row.view.below === CleanHarnessRowKinds.Wish ? root.accent : root.muted
            }
            LoadingBarItem {
                anchors.right: parent.right
                visible: row.view.below === CleanHarnessRowKinds.LoadingBar
                width: 52
                height: 7
            }
        }
    }

    // The agent's model card beside the panel while the panel's mode names it.
    SideCardHost {
        id: sideCard
        companion: root.companion
    }
    SnappyPopover {
        anchors.fill: parent
        isPresented: sideCard.content === SideCardHost.Model && sideCard.client === root.harness
        beside: true
        interactive: true
        leading: true
        popsIn: false
        // A workload row expanding into its settings, and those settings arriving, spring.
        animatesLayout: true
        content: Component {
            Item {
                implicitWidth: 290
                implicitHeight: modelCard.implicitHeight + 16
                ModelCard {
                    id: card
                    companion: root.companion
                    client: root.harness
                }
                ModelCardView {
                    id: modelCard
                    x: 8
                    y: 8
                    width: 290 - 16
                    card: card
                }
            }
        }
        onDismissed: if (sideCard.client === root.harness) sideCard.close()
    }

    // The detail card beside the panel, shown by the row's hover timing.
    SnappyPopover {
        anchors.fill: parent
        isPresented: row.detailShown
        beside: true
        interactive: false
        leading: true
        popsIn: false
        content: Component {
            HarnessDetail {
                companion: root.companion
                harness: root.harness
                HoverHandler {
                    onHoveredChanged: row.cardHovered(hovered)
                }
            }
        }
        onDismissed: row.cardDismissed()
    }
}
