/*
 * Combines the item's, the window's and the owner's word on visibility into shown(), and adds the
 * checks on ancestors in seen(). Window and cover signals and setCovered() run the owner's
 * callback, which carries no value: the owner asks shown() again.
 */
#include "graphics/ItemOnShow.h"

#include <QQuickItem>
#include <QQuickWindow>

ItemOnShow::ItemOnShow(QQuickItem& item, std::function<void()> changed)
    : item_(item), changed_(std::move(changed)) {
    connect(&cover_, &WindowCover::coveredChanged, this, [this] { changed_(); });
}

void ItemOnShow::setWindow(QQuickWindow* window) {
    if (!window_.set(window))
        return;
    window_.on(&QWindow::visibleChanged, [this] { changed_(); });
    // Minimising leaves isVisible() true, so visibleChanged alone would miss it.
    window_.on(&QWindow::visibilityChanged, [this] { changed_(); });
    cover_.watch(window);
}

void ItemOnShow::setCovered(bool covered) {
    if (covered == covered_)
        return;
    covered_ = covered;
    changed_();
}

bool ItemOnShow::shown() const {
    // A minimised window stays visible to Qt.
    return item_.isVisible() && !covered_ && window_ && window_->isVisible() &&
           window_->visibility() != QWindow::Minimized && !cover_.covered();
}

bool ItemOnShow::seen() const {
    if (!shown())
        return false;
    // Kept in scene coordinates and cut down by each clipping ancestor. An item at y 300 to 400
    // inside a clip of 0 to 250 ends up with an empty rectangle, which intersects nothing.
    QRectF reach = item_.mapRectToScene(item_.boundingRect());
    for (const QQuickItem* holder = &item_; holder; holder = holder->parentItem()) {
        if (holder->opacity() <= 0)
            return false;
        // The item's own clip limits its children and not itself, so only its ancestors' clips
        // count.
        if (holder != &item_ && holder->clip())
            reach = reach.intersected(holder->mapRectToScene(holder->clipRect()));
    }
    return reach.intersects(QRectF(QPointF(0, 0), window_->size()));
}
