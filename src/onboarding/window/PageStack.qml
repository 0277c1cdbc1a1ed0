import QtQuick

// The page of the shown step. A new step replaces the page: the new one fades in while it moves
// up 10 points into place, the old one fades out, both over the step change's time.
Item {
    id: stack
    property url source
    property var properties: ({})
    property int duration: 400
    readonly property Item current: (front ? first : second).item as Item

    property bool front: true
    property bool started: false

    function load(target) {
        target.setSource(stack.source, stack.properties)
    }
    onSourceChanged: {
        if (!started)
            return
        const leaving = front ? first : second
        const coming = front ? second : first
        front = !front
        coming.shown = true
        leaving.shown = false
        load(coming)
    }
    Component.onCompleted: {
        load(first)
        started = true
    }

    component Page: Loader {
        id: page
        property bool shown: false
        width: stack.width
        height: stack.height
        enabled: shown
        opacity: shown ? 1 : 0
        y: shown ? 0 : 10
        visible: opacity > 0
        onVisibleChanged: if (!visible && !shown) source = ""
        Behavior on opacity {
            NumberAnimation { duration: stack.duration; easing.type: Easing.BezierSpline
                              easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1] }
        }
        Behavior on y {
            enabled: page.shown
            NumberAnimation { duration: stack.duration; easing.type: Easing.BezierSpline
                              easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1] }
        }
    }
    Page { id: first; shown: true }
    Page { id: second }
}
