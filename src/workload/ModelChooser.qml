import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Corvane.UI
import Corvane.Workload

// The editor's pull-down of models or benchmarks. As an add button (adds) it shows a plus and
// the host's text; as a picker field the current choice with an up-and-down chevron. A click
// anywhere on it opens the menu under it; while the catalog loads a spinner takes the glyph's
// place and the control is disabled. The menu is built when it opens.
Item {
    id: chooser
    property chooserConfig config
    property bool adds: false
    property bool fills: false
    property bool boxed: false
    property bool loading: false
    signal pick(string id)

    ModelChooserModel {
        id: rules
        chooser: chooser.config
        adds: chooser.adds
        loading: chooser.loading
    }

    // A picker field is as wide as its words; a host that gives it less shrinks the name first.
    implicitWidth: adds || fills ? 464 : fieldWords + (boxed ? 20 : 0)
    readonly property real fieldWords: title.implicitWidth + (badge.visible ? badge.implicitWidth + 5 : 0)
                                       + glyph.width + 5
    implicitHeight: adds ? 38 : (boxed ? 34 : field.implicitHeight)
    Accessible.role: Accessible.ComboBox
    Accessible.name: config.placeholder
    Accessible.onPressAction: chooser.open()

    function open() {
        if (!rules.enabled)
            return
        build()
        menu.popup(chooser, 0, chooser.height + 4)
    }
    // Every row and the submenu belong to the chooser, which outlives both menus: an item made
    // without an owner is the collector's to free while a menu still points at it.
    function build() {
        empty(menu)
        empty(all)
        fill(menu, rules.rows)
        if (rules.allModels.length > 0) {
            fill(all, rules.allModels)
            menu.addMenu(all)
        }
    }
    function empty(target) {
        // The submenu's own row goes with the rest; the submenu stays for the next build.
        while (target.count > 0)
            target.removeItem(target.itemAt(0))
    }
    function fill(target, rows) {
        for (const row of rows)
            target.addItem(row.header
                           ? header.createObject(chooser, {title: row.title})
                           : entry.createObject(chooser, {title: row.title, modelId: row.id,
                                                          checked: row.checked}))
    }

    // The add button: a plus and the host's text on a faint fill.
    Rectangle {
        visible: chooser.adds
        anchors.fill: parent
        radius: 8
        color: Colors.wash(0.08)
        opacity: rules.enabled ? 1 : 0.5
        Row {
            anchors.centerIn: parent
            spacing: Metrics.groupSpacing
            Item {
                width: 14
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                Symbol {
                    visible: !chooser.loading
                    anchors.fill: parent
                    name: "plus"
                    pointSize: 13
                    color: Colors.glassInk
                }
                ActivityIndicator {
                    visible: chooser.loading
                    anchors.fill: parent
                    scale: 0.7
                }
            }
            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, chooser.width - 60)
                text: rules.title
                font: Typeface.pelm(Metrics.pageTextSize, Font.Medium)
                color: Colors.glassInk
            }
        }
    }
    // The picker field: the choice, an optional badge and the chevron.
    Rectangle {
        id: field
        visible: !chooser.adds
        anchors.fill: parent
        implicitHeight: fieldRow.implicitHeight
        radius: Metrics.fieldRadius
        color: chooser.boxed ? Colors.wash(0.07) : Colors.transparent
        border.width: chooser.boxed ? 1 : 0
        border.color: Colors.glassLineStrong
        opacity: rules.enabled || chooser.loading ? 1 : 0.5
        Row {
            id: fieldRow
            x: chooser.boxed ? 10 : 0
            width: chooser.width - 2 * x
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            PlainText {
                id: title
                anchors.verticalCenter: parent.verticalCenter
                // The name shrinks, then elides, to what is left beside the badge and chevron.
                width: Math.max(0, Math.min(implicitWidth, fieldRow.width - chooser.fieldWords
                                                          + implicitWidth))
                text: rules.title
                font: Typeface.pelm(Metrics.pageTextSize)
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
                elide: Text.ElideRight
                color: rules.chosen ? Colors.glassInk : Colors.faint
            }
            Item {
                // The flexible space of a filling field, less the gap it brings.
                width: Math.max(0, fieldRow.width - chooser.fieldWords - title.width
                                + title.implicitWidth - 5)
                visible: width > 0
                height: 1
            }
            PlainText {
                id: badge
                visible: rules.badge.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: rules.badge
                font: Typeface.pelm(Metrics.detailSize, Font.Medium)
                color: Colors.faint
            }
            Item {
                id: glyph
                width: 12
                height: 12
                anchors.verticalCenter: parent.verticalCenter
                Symbol {
                    visible: !chooser.loading
                    anchors.fill: parent
                    name: "chevron.up.chevron.down"
                    pointSize: 9
                    color: Colors.faint
                }
                ActivityIndicator {
                    visible: chooser.loading
                    anchors.fill: parent
                    scale: 0.6
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: rules.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: chooser.open()
    }

    Menu {
        id: menu
        margins: 8
        delegate: ChooserMenuItem {}
        background: MenuFill {}
        contentItem: MenuList { menu: menu }
    }
    Menu {
        id: all
        title: "All models"
        margins: 8
        background: MenuFill {}
        contentItem: MenuList { menu: all }
    }
    // A menu's entries; one taller than the window scrolls, with a scroll bar that says so.
    component MenuList: ListView {
        id: list
        required property Menu menu
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window
                     ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height
                     : false
        clip: true
        currentIndex: menu.currentIndex
        ScrollBar.vertical: ScrollBar {
            policy: list.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }
    }
    component MenuFill: Rectangle {
        implicitWidth: 240
        color: Colors.glassRaised
        border.width: 1
        border.color: Colors.glassLineStrong
        radius: 8
    }
    Component {
        id: entry
        ChooserMenuItem {
            onTriggered: chooser.pick(modelId)
        }
    }
    Component {
        id: header
        ChooserMenuItem {
            header: true
            enabled: false
        }
    }
}
