import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Corvane.UI
import Corvane.Workload

// The editor window's content: its menu bar over the page on black. A press on the background
// that moves more than 3 points moves the window; presses on the page's controls stay theirs.
// It reports its height, which the window takes as its own.
Rectangle {
    id: canvas
    required property WorkloadEditorModel model
    color: Colors.windowBlack
    readonly property real measured: bar.height + page.implicitHeight
    onMeasuredChanged: report()
    Component.onCompleted: report()

    function report() {
        if (Math.abs(measured - model.contentHeight) > 0.5)
            model.contentHeight = measured
    }

    MouseArea {
        anchors.fill: parent
        property point start
        property bool armed: false
        onPressed: mouse => {
            start = Qt.point(mouse.x, mouse.y)
            armed = true
        }
        onPositionChanged: mouse => {
            if (armed && Math.hypot(mouse.x - start.x, mouse.y - start.y) > 3) {
                armed = false
                canvas.Window.window.startSystemMove()
            }
        }
        onReleased: armed = false
    }
    WorkloadMenuBar {
        id: bar
        width: canvas.width
        // The window is a WorkloadWindow; qmllint knows only QQuickWindow.
        onQuit: canvas.Window.window.quit() // qmllint disable type
        onCloseWindow: canvas.Window.window.close()
    }
    // A screen too short for the whole page (its fields kept at their least) scrolls it.
    CardScroller {
        id: pageScroller
        y: bar.height
        width: canvas.width
        height: Math.max(0, canvas.height - bar.height)
        contentHeight: page.implicitHeight
        surface: canvas.color
        radius: 0
    }
    WorkloadEditorPage {
        id: page
        parent: pageScroller.contentItem
        model: canvas.model
    }
    Shortcut {
        sequence: "Esc"
        onActivated: page.pageRules.cancel()
    }
}
