/*
 * Joins a QML item to the tracker that times and places its card. QML sets properties and calls
 * enter() and leave(); the tracker in turn asks this item, as its anchor, where it lies on the
 * screen and which window carries the card. Until componentComplete() there is no tracker, so
 * setters only store their values and enter() does nothing. In a window, follow() runs each frame
 * to keep an open card by its view.
 */
#include "onboarding/kit/HoverCard.h"

#include "ui/PopoverWindow.h"
#include "ui/ScreenGeometry.h"
#include "ui/ViewEnvironment.h"
#include "ui/WindowPopoverParent.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

HoverCard::HoverCard(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

HoverCard::~HoverCard() {
    // The tracker holds a reference to this item as its anchor, so it goes while the item's
    // members are still alive.
    tracker_.reset();
}

void HoverCard::componentComplete() {
    QQuickItem::componentComplete();
    HoverCardTracker::Services services;
    services.scheduler = ViewEnvironment::current().scheduler;
    QQmlEngine* engine = qmlEngine(this);
    services.makePanel = [engine]() -> std::unique_ptr<PopoverPanel> {
        if (!engine)
            return nullptr;
        SnappyPopoverCoordinator::Options options;
        options.interactive = false;
        auto window = std::make_unique<PopoverWindow>(*engine, options);
        // A card the pointer called up lies over the view's neighbours on purpose, as a tip
        // does (what a reader of the drawing, such as a layout check, asks).
        window->setObjectName(QStringLiteral("overlay"));
        return window;
    };
    // Asked anew at each placement, so the item may move or hide in between. One in another window
    // is ignored, since this window's origin is what turns scene into screen positions: scene (20,
    // 300) in a window at (100, 50) gives (120, 350) before fromGlobal().
    services.keepClear = [this]() -> std::optional<QRectF> {
        QQuickItem* item = keepClear_;
        if (!item || !item->isVisible() || !item->window() || item->window() != window())
            return std::nullopt;
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return ScreenGeometry::fromGlobal(scene.translated(QPointF(window()->position())));
    };
    tracker_ = std::make_unique<HoverCardTracker>(*this, std::move(services));
    sync();
    watch(window());
}

void HoverCard::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    sync();
    emit activeChanged();
}

void HoverCard::setCard(QQmlComponent* card) {
    if (card == card_)
        return;
    card_ = card;
    sync();
    emit cardChanged();
}

void HoverCard::setKeepClear(QQuickItem* item) {
    if (item == keepClear_)
        return;
    // No sync() here: the tracker reads this through services.keepClear when it next places the
    // card.
    keepClear_ = item;
    emit keepClearChanged();
}

void HoverCard::sync() {
    if (!tracker_)
        return;
    PopoverContent content;
    content.component = card_;
    content.context = qmlContext(this);
    tracker_->setContent(content);
    tracker_->setEnabled(active_);
}

void HoverCard::enter() {
    if (tracker_)
        tracker_->entered();
}

void HoverCard::leave() {
    if (tracker_)
        tracker_->left();
}

PopoverParent* HoverCard::parentWindow() const {
    QQuickWindow* w = window();
    if (!w)
        return nullptr;
    if (auto* parent = dynamic_cast<PopoverParent*>(w))
        return parent;
    return windowParent_.get();
}

QRectF HoverCard::rectOnScreen() const {
    const QRectF scene = mapRectToScene(QRectF(0, 0, width(), height()));
    const QPointF origin = window() ? QPointF(window()->position()) : QPointF();
    return ScreenGeometry::fromGlobal(scene.translated(origin));
}

void HoverCard::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    // Leaving the window fades the card like the pointer leaving.
    if (!data.window && tracker_)
        tracker_->left();
    windowParent_.reset();
    // parentWindow() uses a window that is itself a PopoverParent directly; another kind gets a
    // wrapper, renewed on each change of window.
    if (data.window && !dynamic_cast<PopoverParent*>(data.window))
        windowParent_ = std::make_unique<WindowPopoverParent>(*data.window);
    watch(data.window);
}

void HoverCard::watch(QQuickWindow* window) {
    // Dropping the old connection first keeps the item from following two windows and makes
    // repeated calls harmless.
    disconnect(frames_);
    if (window)
        frames_ = connect(window, &QQuickWindow::afterAnimating, this, &HoverCard::follow);
}

void HoverCard::follow() {
    if (!tracker_ || !tracker_->shown())
        return;
    if (inSight())
        tracker_->follow();
    else
        tracker_->left();
}

// Some of the view is left inside every clipping item above it and inside its window.
bool HoverCard::inSight() const {
    if (!window() || !isVisible())
        return false;
    // All rectangles are compared in scene coordinates. A view 40 high at y 580 in a window 600
    // high still shows a strip of 20; at y 600 nothing is left.
    QRectF seen = mapRectToScene(QRectF(0, 0, width(), height()));
    seen &= QRectF(QPointF(), QSizeF(window()->size()));
    for (const QQuickItem* item = parentItem(); item && !seen.isEmpty(); item = item->parentItem())
        if (item->clip())
            seen &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return !seen.isEmpty();
}
