#include "ui/TickingItem.h"

#include "ui/FrameTicker.h"

TickingItem::TickingItem(int interval, QQuickItem* parent)
    : QQuickPaintedItem(parent), interval_(interval) {
    setAntialiasing(true);
}

TickingItem::~TickingItem() {
    follow(false);
}

void TickingItem::follow(bool on) {
    if (on == listening_)
        return;
    listening_ = on;
    FrameTicker& ticker = FrameTicker::every(interval_);
    ticker_.set(on ? &ticker : nullptr);
    if (on) {
        ticker_.on(&FrameTicker::tick, [this] { update(); });
        ticker.listen();
    } else {
        ticker.leave();
    }
}

void TickingItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow(isVisible() && window());
}
