#include "graphics/RouteTimeline.h"

RouteTimeline::RouteTimeline(QQuickItem* parent) : QQuickItem(parent) {
    connect(&RouteFrame::shared(), &RouteFrame::ticked, this, &RouteTimeline::nowChanged);
}

void RouteTimeline::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        frame_.follow(isVisible() && window());
        emit nowChanged();
    }
}
