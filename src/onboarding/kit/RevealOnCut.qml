import QtQuick

// Where a short screen cuts the page: once `when` turns on (or is on as the page comes), the
// span from the top of `from` to the bottom of `to` is scrolled into sight, its bottom clear of
// the fade at the cut and, where the span is taller than the window, its top first. So a
// sentence that appears below the cut shows with the control that acts on it. It measures again
// on every frame until the span has held still for a few, as the page slides in or lays itself
// out around the sentence.
Item {
    id: reveal
    property Item from: null
    property Item to: null
    property bool when: false
    property real lastTop: NaN
    property int still: 0

    visible: false
    onWhenChanged: if (when) begin()
    Component.onCompleted: if (when) begin()

    function begin() {
        reveal.lastTop = NaN
        reveal.still = 0
        settle.reset()
        settle.start()
    }

    FrameAnimation {
        id: settle
        onTriggered: {
            if (!reveal.show() || reveal.still >= 3 || currentFrame >= 240)
                stop()
        }
    }

    // False where there is nothing to reveal in.
    function show() {
        let view = reveal.parent
        while (view && view.objectName !== "cardScroller")
            view = view.parent
        const flick = view as Flickable
        if (!reveal.when || !reveal.from || !reveal.to || !flick)
            return false
        const inner = flick.contentItem
        const top = reveal.from.mapToItem(inner, 0, 0).y
        const bottom = reveal.to.mapToItem(inner, 0, reveal.to.height).y
        reveal.still = Math.abs(top - reveal.lastTop) < 0.5 ? reveal.still + 1 : 0
        reveal.lastTop = top
        const margin = 32
        let y = flick.contentY
        if (bottom + margin > y + flick.height)
            y = bottom + margin - flick.height
        if (top - margin < y)
            y = top - margin
        flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, y))
        return true
    }
}
