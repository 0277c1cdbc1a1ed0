/*
 * Ties a QML item to the coordinator that runs its popover. Property changes and moves between
 * windows end in sync(), which hands the coordinator a full set of options; the coordinator asks
 * back for the parent window and the anchor's rectangle when it places the panel. The coordinator
 * exists only from componentComplete() on, so earlier changes are merely stored.
 */
#include "ui/SnappyPopover.h"

#include "ui/AppEventMonitors.h"
#include "ui/PopoverWindow.h"
#include "ui/ScreenGeometry.h"
#include "ui/ViewEnvironment.h"
#include "ui/WindowPopoverParent.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>

SnappyPopoverCoordinator::Services SnappyPopover::services(QQmlEngine* engine) {
    SnappyPopoverCoordinator::Services s;
    const ViewEnvironment& env = ViewEnvironment::current();
    // The scheduler and clock are taken once here, while the functions below look up the current
    // environment or host at each call and so follow later changes.
    s.scheduler = env.scheduler;
    s.clock = env.clock;
    s.reduceMotion = [] {
        return ViewEnvironment::current().reduceMotion();
    };
    s.recordingShortcut = [] {
        return ViewEnvironment::current().recordingShortcut();
    };
    s.pointer = [] {
        return ScreenGeometry::fromGlobal(ViewEnvironment::current().pointer());
    };
    // The engine is captured as a bare pointer and dereferenced when the panel is built, so it
    // must still exist then.
    s.makePanel = [engine](const SnappyPopoverCoordinator::Options& options) {
        return std::make_unique<PopoverWindow>(*engine, options);
    };
    s.monitors = &AppEventMonitors::shared();
    s.closeAll = [] {
        if (PopoverHost* host = PopoverHost::current())
            host->closeAll();
    };
    s.dismissOutside = [](const QPointF& point) {
        if (PopoverHost* host = PopoverHost::current())
            host->dismissOutside(point);
    };
    return s;
}

SnappyPopover::SnappyPopover(QQuickItem* parent) : QQuickItem(parent) {
    connect(this, &SnappyPopover::optionsChanged, this, &SnappyPopover::sync);
}

SnappyPopover::~SnappyPopover() {
    // Ends the coordinator while the anchor and the parent adapter it refers to are still whole.
    coordinator_.reset();
}

PopoverParent* SnappyPopover::parentWindow() const {
    QQuickWindow* w = window();
    if (!w)
        return nullptr;
    // A popover's own window is a PopoverParent too, so a popover opened inside another hangs from
    // that one. An ordinary window is represented by the adapter made in itemChange().
    if (auto* parent = dynamic_cast<PopoverParent*>(w))
        return parent;
    return plainParent_.get();
}

QRectF SnappyPopover::rectOnScreen() const {
    // Scene coordinates start at the window's top-left corner, so the window's position is added
    // before the y axis is turned over.
    const QRectF scene = mapRectToScene(QRectF(0, 0, width(), height()));
    const QPointF origin = window() ? QPointF(window()->position()) : QPointF();
    return ScreenGeometry::fromGlobal(scene.translated(origin));
}

void SnappyPopover::componentComplete() {
    QQuickItem::componentComplete();
    // By now QML has set the initial properties, so the first sync() sees them together.
    coordinator_ = std::make_unique<SnappyPopoverCoordinator>(*this, services(qmlEngine(this)));
    sync();
}

void SnappyPopover::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change != ItemSceneChange)
        return;
    // The adapter refers to the window being left, so it is replaced before the coordinator can
    // ask for a parent again.
    plainParent_.reset();
    if (data.window && !dynamic_cast<PopoverParent*>(data.window))
        plainParent_ = std::make_unique<WindowPopoverParent>(*data.window);
    if (!data.window && coordinator_)
        coordinator_->dismiss(); // the anchor was taken down
    else
        sync();
}

void SnappyPopover::sync() {
    if (!coordinator_)
        return;
    SnappyPopoverCoordinator::Options o;
    o.isPresented = isPresented_;
    o.beside = beside_;
    o.interactive = interactive_;
    o.leading = leading_;
    o.popsIn = popsIn_;
    if (contentRevision_ >= 0)
        o.contentRevision = contentRevision_;
    o.animatesLayout = animatesLayout_;
    PopoverContent content;
    content.component = content_;
    content.context = qmlContext(this);
    // The callback may hold a bare this, since the item owns the coordinator that stores it.
    coordinator_->update(o, content, [this] { emit dismissed(); });
}
