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
    if (on) {
        connect(&ticker, &FrameTicker::tick, this, [this] { update(); });
        ticker.listen();
    } else {
        disconnect(&ticker, nullptr, this, nullptr);
        ticker.leave();
    }
}

void TickingItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow(isVisible() && window());
}
