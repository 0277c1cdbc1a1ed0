import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Corvane.UI

// The editor window's own menu: quitting the application, the text editing commands of the
// focused field, and closing the window, with the keys a Linux desktop uses.
MenuBar {
    id: bar
    signal quit
    signal closeWindow

    // The focused text item, when it can take the command.
    function edit(command) {
        const item = bar.Window.activeFocusItem
        if (item && typeof item[command] === "function")
            item[command]()
    }

    background: Rectangle {
        implicitHeight: 28
        color: Colors.windowBlack
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Colors.glassLineStrong
        }
    }
    delegate: MenuBarItem {
        id: entry
        contentItem: PlainText {
            text: entry.text
            font: Typeface.pelm(Metrics.bodySize)
            color: Colors.glassInk
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted ? Colors.glassHover : Colors.transparent
            radius: 4
        }
    }

    component EditorMenu: Menu {
        background: Rectangle {
            implicitWidth: 200
            color: Colors.glassRaised
            border.width: 1
            border.color: Colors.glassLineStrong
            radius: Metrics.badgeRadius
        }
        delegate: Component {
            EditorMenuItem {}
        }
    }
    component EditorMenuItem: MenuItem {
        id: item
        // An id inside a menu item's content: it is built at once, as it always was.
        contentItem: Item { // qmllint disable deferred-property-id
            implicitWidth: label.implicitWidth + keys.implicitWidth + 32
            implicitHeight: 24
            PlainText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: item.text
                font: Typeface.pelm(Metrics.bodySize)
                color: item.enabled ? Colors.glassInk : Colors.faint
            }
            PlainText {
                id: keys
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: item.action && item.action.shortcut ? item.action.shortcut : ""
                font: Typeface.pelm(Metrics.labelSize)
                color: Colors.faint
            }
        }
        indicator: Item {}
        arrow: Item {}
        background: Rectangle {
            color: item.highlighted ? Colors.glassHover : Colors.transparent
            radius: 4
        }
    }

    EditorMenu {
        title: "Pelm Corvane"
        Action {
            text: "Quit Pelm Corvane"
            shortcut: "Ctrl+Q"
            onTriggered: bar.quit()
        }
    }
    EditorMenu {
        title: "Edit"
        Action {
            text: "Undo"
            shortcut: "Ctrl+Z"
            onTriggered: bar.edit("undo")
        }
        Action {
            text: "Redo"
            shortcut: "Shift+Ctrl+Z"
            onTriggered: bar.edit("redo")
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Colors.glassLineStrong
            }
        }
        Action {
            text: "Cut"
            shortcut: "Ctrl+X"
            onTriggered: bar.edit("cut")
        }
        Action {
            text: "Copy"
            shortcut: "Ctrl+C"
            onTriggered: bar.edit("copy")
        }
        Action {
            text: "Paste"
            shortcut: "Ctrl+V"
            onTriggered: bar.edit("paste")
        }
        Action {
            text: "Select All"
            shortcut: "Ctrl+A"
            onTriggered: bar.edit("selectAll")
        }
    }
    EditorMenu {
        title: "Window"
        Action {
            text: "Close"
            shortcut: "Ctrl+W"
            onTriggered: bar.closeWindow()
        }
    }
}
