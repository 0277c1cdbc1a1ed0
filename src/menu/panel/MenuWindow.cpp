/*
 * Sets up the panel's window, reports its rectangles and delays its taking of the keyboard. A
 * focus hold starts in holdFocus() and ends in releaseFocus(), reached either 60 ms after a mouse
 * button comes up or by a two-second timer. While it lasts, focusIfNoneFocused() does nothing.
 */
#include "menu/panel/MenuWindow.h"

#include "menu/panel/MenuOutline.h"
#include "menu/panel/MenuSizing.h"
#include "platform/Compositing.h"
#include "platform/Scheduler.h"
#include "ui/MenuPreviewMarker.h"
#include "ui/Metrics.h"
#include "ui/ScreenGeometry.h"
#include "ui/ScreenRect.h"
#include "ui/ViewEnvironment.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRegion>

// Ends a focus hold when a mouse button comes up anywhere in the app.
class MenuWindow::ReleaseWatch : public QObject {
public:
    // Destroying a QObject removes its event filter, so resetting release_ is enough to stop
    // watching.
    explicit ReleaseWatch(MenuWindow& window) : window_(window) { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // The call is queued because releaseFocusSoon() destroys this watch, which must not happen
        // inside its own eventFilter().
        if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(
                &window_,
                [w = QPointer<MenuWindow>(&window_)] {
                    if (w)
                        w->releaseFocusSoon();
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    MenuWindow& window_;
};

MenuWindow::MenuWindow() {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::NoDropShadowWindowHint);
    setColor(Qt::transparent);
    setTitle(QStringLiteral("Pelm Corvane"));
}

// Defined here, where ReleaseWatch is a complete type, as the unique_ptr needs to delete it.
MenuWindow::~MenuWindow() = default;

void MenuWindow::setSurface(double surfaceHeight, bool overflowing, bool upward) {
    surfaceHeight_ = surfaceHeight;
    overflowing_ = overflowing;
    upward_ = upward;
}

void MenuWindow::setOutline(const QPainterPath& outline) {
    if (Compositing::active())
        return;
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

QRectF MenuWindow::frame() const {
    return ScreenGeometry::frameOf(*this);
}

QRectF MenuWindow::hitFrame() const {
    using namespace ScreenRect;
    const QRectF f = frame();
    const double h = overflowing_ ? f.height() - MenuSurfaceInset::top : surfaceHeight_;
    const double x = f.x() + MenuSurfaceInset::side;
    // y is the lower edge. For a window from 100 to 500 and a surface of 364, it is 136 when
    // hanging and 100 when rising.
    const double y =
        upward_ ? minY(f) + MenuSurfaceInset::top : maxY(f) - MenuSurfaceInset::top - h;
    return QRectF(x, y, Metrics::menuPanelWidth(), h);
}

std::optional<QRectF> MenuWindow::surfaceFrame() const {
    using namespace ScreenRect;
    const QRectF f = frame();
    // Stays at zero while the surface is shorter than its caret.
    const double h = std::max(surfaceHeight_ - MenuOutline::caretHeight, 0.0);
    const double x = f.x() + MenuSurfaceInset::side;
    const double y = upward_ ? minY(f) + MenuSurfaceInset::top + MenuOutline::caretHeight
                             : maxY(f) - MenuSurfaceInset::top - MenuOutline::caretHeight - h;
    return QRectF(x, y, Metrics::menuPanelWidth(), h);
}

std::optional<QRectF> MenuWindow::previewMarker() const {
    return MenuPreviewMarker::frame(this);
}

std::optional<QRectF> MenuWindow::screenVisibleFrame() const {
    return ScreenGeometry::visibleFrameOf(*this);
}

void MenuWindow::focusIfNoneFocused() {
    if (!holding_ && isVisible() && !QGuiApplication::focusWindow())
        requestActivate();
}

void MenuWindow::holdFocus() {
    // A second call during a hold does not extend the two seconds.
    if (holding_)
        return;
    holding_ = true;
    release_ = std::make_unique<ReleaseWatch>(*this);
    // The number ties the timer to this hold. If hold 1 ends early and hold 2 begins, timer 1
    // finds run 2 and leaves it alone.
    const int run = ++holdRun_;
    QPointer<MenuWindow> self(this);
    ViewEnvironment::current().scheduler->after(std::chrono::seconds(2), [self, run] {
        if (self && self->holdRun_ == run)
            self->releaseFocus();
    });
}

void MenuWindow::releaseFocusSoon() {
    release_.reset();
    QPointer<MenuWindow> self(this);
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(60), [self] {
        if (self)
            self->releaseFocus();
    });
}

void MenuWindow::releaseFocus() {
    // The timer and the delayed release can both arrive for one hold; the later one stops here.
    if (!holding_)
        return;
    release_.reset();
    holding_ = false;
    // Activates only if no window of the app has focus, so another window keeps the keyboard.
    if (isVisible() && QGuiApplication::applicationState() == Qt::ApplicationActive &&
        !QGuiApplication::focusWindow())
        requestActivate();
}
