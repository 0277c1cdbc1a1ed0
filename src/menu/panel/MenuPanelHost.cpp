/*
 * Owns the panel's window and QML root and drives opening, sizing, placing and closing. A change
 * of the root's implicit height runs fitHeight(), which caps the height and hands it to place();
 * place() asks for the anchor, computes the frame and may send a new height limit back to
 * fitHeight() a turn later. sizing_ is shared with the QML root and carries height, caret and
 * direction to the outline. The flags opening_ and closing_ cover the spans in which the window is
 * visible but still fading or settling, and most steps check them.
 */
#include "menu/panel/MenuPanelHost.h"

#include "menu/panel/MenuOutline.h"
#include "menu/panel/MenuPlacement.h"
#include "ui/AppEventMonitors.h"
#include "ui/Metrics.h"
#include "ui/PopoverWindow.h"
#include "ui/ScreenGeometry.h"
#include "ui/ScreenRect.h"
#include "ui/ViewEnvironment.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <cmath>

namespace {

constexpr double insets = MenuSurfaceInset::top + MenuSurfaceInset::bottom;

} // namespace

MenuPanelHost::MenuPanelHost(QQmlEngine& engine, QVariantMap properties, Model model,
                             std::function<std::optional<StatusAnchor>()> anchor, const QUrl& root,
                             QObject* parent)
    : QObject(parent), engine_(engine), model_(std::move(model)), anchor_(std::move(anchor)),
      window_(std::make_unique<MenuWindow>()), fade_(*window_) {
    // The root gets a pointer to a member, so it must not outlive this host.
    properties.insert(QStringLiteral("sizing"), QVariant::fromValue(&sizing_));
    QQmlComponent component(&engine_, root);
    // Creating from a component with errors crashes this Qt.
    if (!component.isError())
        root_ = qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties));
    // Also reached when the root is not a QQuickItem. No signals or monitors are connected then,
    // and show() returns early for lack of a root.
    if (!root_) {
        qWarning("%s", qPrintable(component.errorString()));
        return;
    }
    root_->setParentItem(window_->contentItem());
    // The parent item puts the root into the scene; the QObject parent makes the window its owner.
    // Qt Quick keeps the two apart, so both are set.
    root_->setParent(window_.get());
    connect(root_, &QQuickItem::implicitHeightChanged, this, &MenuPanelHost::fitHeight);
    connect(&sizing_, &MenuSizing::surfaceHeightChanged, this, &MenuPanelHost::updateOutline);
    connect(&sizing_, &MenuSizing::caretXChanged, this, &MenuPanelHost::updateOutline);
    connect(window_.get(), &QQuickWindow::frameSwapped, this, [this] {
        if (visible())
            emit shown();
    });
    // Only the width matters here; the height of 1 lasts until place() sets a real frame.
    window_->resize(int(Metrics::menuPanelWidth() + 2 * MenuSurfaceInset::side), 1);
    installMonitors();
}

// The monitors go first, as their handlers hold a bare pointer to this host. The root is deleted
// while sizing_ and the window still exist; being gone, it is no longer among the window's
// children to delete.
MenuPanelHost::~MenuPanelHost() {
    monitors_.reset();
    if (root_)
        delete root_.data();
}

// Null when there is no current popover host or it is of another type.
MenuPanelHost* MenuPanelHost::shared() {
    return dynamic_cast<MenuPanelHost*>(PopoverHost::current());
}

double MenuPanelHost::contentHeight() const {
    return root_ ? root_->implicitHeight() : 0;
}

void MenuPanelHost::toggle() {
    if (visible())
        closeMain();
    else
        show(true);
}

// Ignored while the panel is visible, which includes its fade-out, so a click on the status item
// in those 80 ms does not reopen it.
void MenuPanelHost::show(bool fromStatusItemClick) {
    if (!root_ || !anchor_())
        return;
    if (visible() || closing_)
        return;
    // Both flags must be set before place() and fitHeight() run: one reads the click flag to
    // choose the screen, the other skips its shrink delay while opening.
    opening_ = true;
    openingFromStatusItemClick_ = fromStatusItemClick;
    sizing_.setAnimated(false);
    place();
    root_->polish();
    fitHeight();
    // Opacity drops to 0 before the window is shown, so no frame appears at full strength ahead of
    // the fade.
    fade_.set(0);
    window_->show();
    window_->raise();
    window_->requestActivate();
    if (model_.menuOpened)
        model_.menuOpened();
    QPointer<MenuPanelHost> self(this);
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(0), [self] {
        // closeMain() clears opening_, so a panel closed before this turn is not faded back in.
        if (!self || !self->visible() || !self->opening_ || self->closing_)
            return;
        // Runs while opening_ is still true, so a smaller height is applied at once instead of
        // after the shrink delay.
        self->fitHeight();
        self->opening_ = false;
        self->openingFromStatusItemClick_ = false;
        self->sizing_.setAnimated(true);
        if (self->model_.highlightItem)
            self->model_.highlightItem(true);
        self->fade_.to(1, 100);
    });
}

void MenuPanelHost::closeMain() {
    if (!visible() || closing_)
        return;
    opening_ = false;
    openingFromStatusItemClick_ = false;
    // Stays true until the window is hidden. Until then visible() is still true, and this flag is
    // what stops a second close.
    closing_ = true;
    if (model_.clearSideCard)
        model_.clearSideCard();
    fade_.to(0, 80);
    // Holds the host: the order-out always happens.
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(80), [this] {
        // Hidden before the resets, so the content does not change in view while confirmations are
        // cleared.
        window_->hide();
        closing_ = false;
        sizing_.setAnimated(false);
        if (model_.highlightItem)
            model_.highlightItem(false);
        if (model_.resetAfterClose)
            model_.resetAfterClose();
        if (model_.panelVisible)
            model_.panelVisible(false);
    });
}

void MenuPanelHost::closeAll() {
    if (!model_.resetForCloseAll)
        return;
    model_.resetForCloseAll();
    closeMain();
}

// Tests the panel, then its child windows, then the status item. The anchor arrives in Qt's global
// coordinates and is converted to the frame the point uses.
void MenuPanelHost::dismissOutside(const QPointF& point) {
    using ScreenRect::contains;
    if (!visible() || contains(window_->hitFrame(), point))
        return;
    for (const QRectF& child : PopoverWindow::visibleFrames())
        if (contains(child, point))
            return;
    if (const auto anchor = anchor_())
        if (contains(ScreenGeometry::fromGlobal(QRectF(anchor->item)), point))
            return; // the item's own click decides
    closeAll();
}

// With a limit of 600, insets of 30 and content of 700, the window gets 630 and its surface 600,
// while sizing_ is given the uncapped 670.
void MenuPanelHost::fitHeight() {
    const double h = contentHeight();
    if (h <= 0)
        return;
    // Drops a shrink planned for an older height, so content that grows back within the delay is
    // not cut to the stale size.
    pendingShrink_.cancel();
    const double windowHeight = std::min(sizing_.maxHeight() + insets, h);
    window_->setSurface(windowHeight - insets, h > windowHeight + 0.5, sizing_.upward());
    if (std::abs(sizing_.surfaceHeight() - (h - insets)) > 0.25)
        sizing_.setSurfaceHeight(h - insets);
    if (visible() && !opening_ && windowHeight < window_->height() - 0.5) {
        // Shrinking waits until the content has stayed smaller for 0.7 s.
        QPointer<MenuPanelHost> self(this);
        pendingShrink_ = ViewEnvironment::current().scheduler->after(
            std::chrono::milliseconds(700), [self, windowHeight] {
                if (self)
                    self->place(windowHeight);
            });
        return;
    }
    place(windowHeight);
}

// Each call restarts the 40 ms, so placing waits for a pause in the calls.
void MenuPanelHost::schedulePlace() {
    pendingPlace_.cancel();
    QPointer<MenuPanelHost> self(this);
    pendingPlace_ =
        ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(40), [self] {
            if (self && self->visible())
                self->place();
        });
}

// Without a height the window keeps its current one. Without an anchor nothing moves.
void MenuPanelHost::place(std::optional<double> height) {
    const std::optional<StatusAnchor> anchor = anchor_();
    if (!anchor)
        return;
    const QRectF item = ScreenGeometry::fromGlobal(QRectF(anchor->item));
    const QRectF bar = ScreenGeometry::fromGlobal(QRectF(anchor->bar));
    const double anchorMidX = ScreenRect::midX(item);
    const QPointF mouse = ScreenGeometry::fromGlobal(ViewEnvironment::current().pointer());
    std::optional<MenuPlacement::ScreenBounds> barScreen;
    // Uses the unconverted bar, because screenAt() expects Qt's global coordinates.
    if (const QScreen* s = QGuiApplication::screenAt(anchor->bar.center()))
        barScreen = ScreenGeometry::bounds(*s);
    const bool shown = visible();

    MenuPlacement::ScreenQuery query;
    query.panelVisible = shown;
    query.panelScreen = ScreenGeometry::screenOf(*window_);
    query.menuWindowScreen = barScreen;
    query.anchorMidX = anchorMidX;
    query.mouseLocation = mouse;
    query.fromStatusItemClick = openingFromStatusItemClick_;
    query.screens = ScreenGeometry::screens();
    query.fallback = ScreenGeometry::primary();
    query.fromBottom = anchor->fromBottom;

    MenuPlacement::LayoutInput in;
    in.anchorMidX = anchorMidX;
    in.menuWindowFrame = bar;
    in.mouseLocation = mouse;
    in.fromStatusItemClick = openingFromStatusItemClick_;
    in.panelVisible = shown;
    in.currentPanelFrame = window_->frame();
    in.currentCaretX = sizing_.caretX();
    in.height = std::max(height.value_or(window_->height()), 1.0);
    in.panelWidth = Metrics::menuPanelWidth();
    in.sideInset = MenuSurfaceInset::side;
    in.topInset = MenuSurfaceInset::top;
    in.bottomInset = MenuSurfaceInset::bottom;
    in.caretMargin = MenuOutline::caretMargin;
    in.screen = MenuPlacement::resolveScreen(query);
    in.menuWindowScreen = barScreen;
    in.fromBottom = anchor->fromBottom;
    const MenuPlacement::Result result = MenuPlacement::layout(in);

    sizing_.setUpward(anchor->fromBottom);
    if (result.maxHeight && std::abs(*result.maxHeight - sizing_.maxHeight()) > 0.5) {
        sizing_.setMaxHeight(*result.maxHeight);
        QPointer<MenuPanelHost> self(this);
        // fitHeight() calls place() again, so a direct call would recurse. The half-point
        // threshold above ends the exchange once the limit settles: 600 to 600.3 triggers nothing.
        ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(0), [self] {
            if (self)
                self->fitHeight();
        });
    }
    // The caret glides only on a panel already on screen. During opening, animation is off and it
    // jumps to its place.
    if (std::abs(result.caretX - sizing_.caretX()) > 0.25)
        sizing_.setCaretX(result.caretX, shown && sizing_.animated() &&
                                             !ViewEnvironment::current().reduceMotion());
    const QRect frame = ScreenGeometry::toGlobal(result.frame).toRect();
    if (window_->geometry() != frame)
        window_->setGeometry(frame);
}

void MenuPanelHost::updateOutline() {
    window_->setOutline(
        MenuOutline::inWindow(sizing_.surfaceHeight(), sizing_.caretX(), sizing_.upward()));
}

void MenuPanelHost::installMonitors() {
    PopoverMonitors::Handlers h;
    h.mouseDown = [this](const QPointF& point, PopoverParent*) {
        dismissOutside(point);
    };
    // Returns true only when the panel itself closes; a side card or a shortcut being recorded
    // comes first.
    h.escape = [this] {
        // A panel already fading out leaves the key to the window that has it (the window its
        // row opened, say).
        if (!visible() || closing_)
            return false;
        if (model_.sideCardOpen && model_.sideCardOpen())
            return false; // the side card takes it
        if (ViewEnvironment::current().recordingShortcut())
            return false;
        closeMain();
        return true;
    };
    h.elsewhereMouseDown = [this] {
        // This handler gets no point, so the pointer's current position stands in for the click.
        dismissOutside(ScreenGeometry::fromGlobal(ViewEnvironment::current().pointer()));
    };
    monitors_ = AppEventMonitors::shared().install(std::move(h));
}
