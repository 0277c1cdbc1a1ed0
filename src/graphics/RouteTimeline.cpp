/*
 * Passes the shared frame clock's ticks on to QML while the item is on show; scene and visibility
 * changes lead to follow(), which also tells the frame listener.
 */
#include "graphics/RouteTimeline.h"

RouteTimeline::RouteTimeline(QQuickItem* parent) : QQuickItem(parent) {
    connect(&RouteFrame::shared(), &RouteFrame::ticked, this, [this] {
        if (onShow_.shown())
            emit nowChanged();
    });
}

void RouteTimeline::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // The window goes in first, so that follow() judges the new one.
    if (change == ItemSceneChange)
        onShow_.setWindow(data.window);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

void RouteTimeline::follow() {
    const bool shown = onShow_.shown();
    frame_.follow(shown);
    // Back in sight, the bindings catch up with the clock at once.
    if (shown)
        emit nowChanged();
}
