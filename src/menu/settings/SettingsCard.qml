import QtQuick
import Corvane.Charts
import Corvane.UI
import Corvane.Menu

// The settings side card: its rows inside the card frame's 8 points. Which rows show, in which
// order and with what they read is SettingsCardModel'; each row's action is one call on it.
Item {
    id: card
    property Companion companion: null
    // Values a render fixture pins over the model's.
    property var pinned: ({})
    readonly property SettingsCardModel rules: rules
    readonly property var dump: rules.dump
    readonly property color muted: Colors.mutedText

    implicitWidth: 245
    implicitHeight: column.implicitHeight + 16

    SettingsCardModel {
        id: rules
        companion: card.companion
        pinned: card.pinned
    }

    Column {
        id: column
        x: 8
        y: 8
        width: card.width - 16

        Repeater {
            model: rules.rows
            delegate: Item {
                id: slot
                required property string key
                required property string kind
                required property string title
                required property string subtitle
                required property string symbol
                required property bool on
                required property bool selected
                required property string preview
                required property bool gauge
                required property bool limited
                required property real used
                required property real budget
                required property real above
                required property real below
                required property bool locked
                required property string help

                width: column.width
                implicitHeight: loader.item ? loader.implicitHeight + above + below : 0
                height: implicitHeight

                Loader {
                    id: loader
                    y: slot.above
                    width: slot.width
                    sourceComponent: {
                        switch (slot.kind) {
                        case "caption": return caption
                        case "display": return display
                        case "separator": return separator
                        case "switch": return settingSwitch
                        case "shortcut": return shortcut
                        case "keys": return keys
                        case "notice": return notice
                        case "command": return command
                        }
                        return null
                    }
                }

                Component {
                    id: caption
                    Item {
                        implicitHeight: label.implicitHeight
                        PlainText {
                            id: label
                            x: 5
                            width: parent.width - 10
                            text: slot.title
                            font.pixelSize: Metrics.detailSize
                            color: card.muted
                        }
                    }
                }
                Component {
                    id: display
                    StatusDisplayRow {
                        title: slot.title
                        selected: slot.selected
                        preview: slot.preview
                        gauge: slot.gauge
                        limited: slot.limited
                        used: slot.used
                        budget: slot.budget
                        onClicked: rules.activate(slot.key)
                    }
                }
                Component {
                    id: separator
                    FullSeparator {
                        bleed: 8
                    }
                }
                Component {
                    id: settingSwitch
                    SettingSwitch {
                        title: slot.title
                        subtitle: slot.subtitle
                        on: slot.on
                        locked: slot.locked
                        help: slot.help
                        onToggled: rules.activate(slot.key)
                    }
                }
                Component {
                    id: shortcut
                    SearchShortcutRow {
                        companion: card.companion
                    }
                }
                Component {
                    id: keys
                    VistrelKeysRow {
                        companion: card.companion
                    }
                }
                Component {
                    id: notice
                    Item {
                        implicitHeight: text.implicitHeight
                        PlainText {
                            id: text
                            x: 5
                            width: parent.width - 10
                            lines: 0
                            text: slot.title
                            font.pixelSize: Metrics.detailSize
                            color: card.muted
                        }
                    }
                }
                Component {
                    id: command
                    SettingsMenuItem {
                        title: slot.title
                        symbol: slot.symbol
                        onClicked: rules.activate(slot.key)
                    }
                }
            }
        }
    }
}
