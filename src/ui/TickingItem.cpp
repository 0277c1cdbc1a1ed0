/*
 * Keeps a painted item on a shared ticker only while it can be seen. Item changes and the window's
 * visibility signals all end in followWindow(), which boils them down to one yes or no for
 * follow(), where the subscription is made and dropped.
 */
#include "ui/TickingItem.h"

#include "ui/FrameTicker.h"

#include <QQuickWindow>

TickingItem::TickingItem(int interval, QQuickItem* parent)
    : QQuickPaintedItem(parent), interval_(interval) {
    setAntialiasing(true);
    // A parent given here put it in its window before this class could hear of it.
    watch(window());
}

TickingItem::~TickingItem() {
    follow(false);
}

void TickingItem::follow(bool on) {
    // A repeated answer returns early, so no listen() follows another without a leave() between
    // them.
    if (on == listening_)
        return;
    listening_ = on;
    FrameTicker& ticker = FrameTicker::every(interval_);
    ticker_.set(on ? &ticker : nullptr);
    if (on) {
        ticker_.on(&FrameTicker::tick, [this] {
            if (looksNew())
                update();
        });
        ticker.listen();
    } else {
        ticker.leave();
    }
}

void TickingItem::followWindow(QQuickWindow* shownIn) {
    // A minimised window stays visible to Qt.
    follow(isVisible() && shownIn && shownIn->isVisible() &&
           shownIn->visibility() != QWindow::Minimized);
}

void TickingItem::watch(QQuickWindow* window) {
    if (window_.set(window)) {
        window_.on(&QWindow::visibleChanged, [this, window] { followWindow(window); });
        window_.on(&QWindow::visibilityChanged, [this, window] { followWindow(window); });
    }
    followWindow(window);
}

void TickingItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    // The new window comes from the change data, and is null when the item leaves its scene.
    if (change == ItemSceneChange) {
        watch(data.window);
    } else if (change == ItemVisibleHasChanged) {
        followWindow(window());
    }
}
