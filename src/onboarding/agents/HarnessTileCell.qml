import QtQuick
import QtQuick.Controls
import Corvane.UI
import Corvane.Onboarding

// One agent tile: its icon with the state badge, its name and status line, dimmed while not
// chosen and grey when not installed; a click chooses it, or on the Claude tile opens the
// CLI/Desktop choice. A hover card (also shown while the tile has the keyboard focus) tells
// what the setup will change.
Item {
    id: cell
    required property HarnessGridModel grid
    property var tile: ({})
    property bool menuOpen: false
    // What the hover card must not cover.
    property Item keepClear: null
    readonly property bool choosable: tile.choosable === true
    onChoosableChanged: if (!choosable) menuOpen = false

    width: grid.tileWidth
    height: grid.tileHeight
    activeFocusOnTab: choosable

    function press() {
        if (!cell.choosable)
            return
        if (cell.tile.companion)
            cell.menuOpen = !cell.menuOpen
        else
            cell.grid.toggle(cell.tile.id)
    }
    Keys.onSpacePressed: press()
    onActiveFocusChanged: activeFocus ? card.enter() : card.leave()

    Accessible.role: choosable ? Accessible.Button : Accessible.StaticText
    Accessible.name: tile.name || ""
    Accessible.description: (tile.accessibleValue || "") + (tile.hint ? ". " + tile.hint : "")
    Accessible.onPressAction: press()

    PressStyle {
        anchors.fill: parent
        pressed: area.pressed && cell.choosable
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            opacity: cell.tile.opacity === undefined ? 1 : cell.tile.opacity
            Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: cell.tile.iconSize || 120
                height: width
                HarnessTile {
                    anchors.fill: parent
                    harness: cell.tile.id || ""
                    name: cell.tile.name || ""
                    size: parent.width
                    grey: cell.tile.grey === true
                }
                Rectangle {
                    objectName: "tileBadge"
                    readonly property var badge: cell.tile.badge
                    readonly property int kind: !badge ? HarnessTileBadge.None : badge
                    visible: kind !== HarnessTileBadge.None
                    width: cell.tile.badgeSize || 26
                    height: width
                    radius: width / 2
                    x: parent.width - width + 6
                    y: parent.height - height + 6
                    color: kind === HarnessTileBadge.Check ? Colors.pelmYellow : Colors.glassButtonFill
                    border.width: 2.5
                    border.color: Colors.windowBlack
                    Symbol {
                        anchors.fill: parent
                        pointSize: cell.grid.big ? 12 : 10
                        name: parent.kind === HarnessTileBadge.Check ? "checkmark" : "arrow.up"
                        color: parent.kind === HarnessTileBadge.Check ? Colors.ink : Colors.pelmYellow
                    }
                }
            }
            Item { width: 1; height: 10 }
            PlainText {
                objectName: "tileName"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, cell.width)
                horizontalAlignment: Text.AlignHCenter
                text: cell.tile.name || ""
                font: Typeface.pelm(Metrics.pageTextSize, Font.Medium)
                color: Colors.glassInk
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 13
            }
            Item { width: 1; height: 2 }
            Row {
                objectName: "statusLine"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Metrics.textSpacing
                PlainText {
                    text: cell.tile.line || ""
                    font: Typeface.pelm(Metrics.detailSize, cell.tile.lineMedium ? Font.Medium : Font.Normal)
                    color: cell.tile.lineColor || Colors.muted
                }
                Symbol {
                    visible: cell.tile.chevron === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    pointSize: 8
                    name: "chevron.down"
                    color: Colors.muted
                }
            }
        }
    }
    ReleaseBadge {
        visible: cell.tile.beta === true
        label: "Beta"
        dimmed: cell.tile.grey === true
        x: cell.width - width - 10
        y: -4
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: cell.choosable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: cell.press()
    }
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: 12
        color: Colors.transparent
        border.width: 1
        border.color: Colors.wash(0.5)
        visible: cell.activeFocus
    }
    HoverHandler {
        onHoveredChanged: hovered ? card.enter() : (cell.activeFocus ? null : card.leave())
    }
    HoverCard {
        id: card
        anchors.fill: parent
        keepClear: cell.keepClear
        active: cell.tile.hoverable === true && !cell.menuOpen
        card: Component {
            Item {
                implicitWidth: details.implicitWidth
                implicitHeight: details.implicitHeight
                Loader {
                    id: details
                    sourceComponent: cell.tile.companion ? pair : single
                }
                Component {
                    id: single
                    SetupDetail { lines: cell.tile.detail || ({}) }
                }
                Component {
                    id: pair
                    Column {
                        padding: Metrics.cardPadding
                        topPadding: 10
                        bottomPadding: 10
                        spacing: 10
                        Column {
                            spacing: Metrics.itemSpacing
                            PlainText {
                                text: "Claude Code"
                                font: Typeface.pelm(Metrics.detailSize, Font.Medium)
                            }
                            SetupDetail { lines: cell.tile.detail || ({}) }
                        }
                        Rectangle {
                            width: parent.width - 24
                            height: 1
                            color: Colors.wash(0.12)
                        }
                        Column {
                            spacing: Metrics.itemSpacing
                            PlainText {
                                text: "Claude Desktop"
                                font: Typeface.pelm(Metrics.detailSize, Font.Medium)
                            }
                            SetupDetail { lines: cell.tile.desktopDetail || ({}) }
                        }
                    }
                }
            }
        }
    }
    SnappyPopover {
        anchors.fill: parent
        isPresented: cell.menuOpen
        onDismissed: cell.menuOpen = false
        content: Component {
            Column {
                width: 128
                padding: 6
                spacing: 2
                Repeater {
                    model: [
                        { title: "CLI", label: "Claude CLI", id: cell.tile.id,
                          checked: cell.tile.cliChecked === true },
                        { title: "Desktop", label: "Claude Desktop", id: cell.tile.desktopID,
                          checked: cell.tile.desktopChecked === true },
                    ]
                    HoverButton {
                        required property var modelData
                        width: 116
                        horizontalInset: 0
                        Accessible.name: modelData.label
                        Accessible.description: modelData.checked ? "Selected" : "Not selected"
                        onClicked: cell.grid.toggle(modelData.id)
                        Row {
                            width: 116
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 6
                            bottomPadding: 6
                            spacing: Metrics.groupSpacing
                            PlainText {
                                width: 116 - 20 - 8 - 12
                                text: modelData.title
                                font: Typeface.pelm(12.5)
                                color: modelData.checked ? Colors.text : Colors.muted
                            }
                            Symbol {
                                width: 12
                                height: 12
                                anchors.verticalCenter: parent.verticalCenter
                                pointSize: 10.5
                                name: "checkmark"
                                color: Colors.wash(0.9)
                                opacity: modelData.checked ? 1 : 0
                            }
                        }
                    }
                }
            }
        }
    }
}
