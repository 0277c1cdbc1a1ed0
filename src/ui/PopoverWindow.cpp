#include "ui/PopoverWindow.h"

#include "platform/Compositing.h"
#include "ui/MenuPreviewMarker.h"
#include "ui/PopIn.h"
#include "ui/ScreenGeometry.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegion>
#include <set>

namespace {

std::set<PopoverWindow*>& windows() {
    static std::set<PopoverWindow*> all;
    return all;
}

Qt::WindowFlags flagsFor(const SnappyPopoverCoordinator::Options& o) {
    const Qt::WindowFlags common = Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    // An information card is a tooltip-like window that never takes the focus. Laid over its
    // view it takes no pointer either, so a click where it covers a neighbour reaches the
    // neighbour; a card beside the panel keeps the pointer, which holds it open while hovered.
    // Stays-on-top is asked for up front: the X11 backend adds it to a tooltip itself by
    // re-creating the window, and the new window loses the pass-through.
    if (!o.interactive) {
        const Qt::WindowFlags card =
            common | Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
        return o.beside ? card : card | Qt::WindowTransparentForInput;
    }
    return common | Qt::Tool | Qt::WindowStaysOnTopHint;
}

} // namespace

PopoverWindow::PopoverWindow(QQmlEngine& engine, const SnappyPopoverCoordinator::Options& options)
    : engine_(engine), fade_(*this) {
    setFlags(flagsFor(options));
    setColor(Qt::transparent);
    // A list dropped under its anchor lies over the panel on purpose, as a menu does (what a
    // reader of the drawing, such as a layout check, asks).
    if (options.interactive && !options.beside)
        setObjectName(QStringLiteral("overlay"));
    windows().insert(this);
    QQmlComponent component(
        &engine_, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/UI/PopoverRoot.qml")));
    root_.reset(qobject_cast<QQuickItem*>(component.create()));
    if (!root_) {
        qWarning("%s", qPrintable(component.errorString()));
        return;
    }
    root_->setParentItem(contentItem());
    const auto report = [this] {
        if (sizeChanged)
            sizeChanged();
    };
    connect(root_.get(), &QQuickItem::implicitWidthChanged, this, report);
    connect(root_.get(), &QQuickItem::implicitHeightChanged, this, report);
    pop_.setTargetObject(root_.get());
    pop_.setPropertyName("scale");
}

PopoverWindow::~PopoverWindow() {
    windows().erase(this);
    if (content_)
        delete content_.data();
}

std::vector<QRectF> PopoverWindow::visibleFrames() {
    std::vector<QRectF> frames;
    for (const PopoverWindow* w : windows())
        if (w->QWindow::isVisible())
            frames.push_back(w->frame());
    return frames;
}

QRectF PopoverWindow::frame() const {
    return ScreenGeometry::frameOf(*this);
}

std::optional<QRectF> PopoverWindow::previewMarker() const {
    return MenuPreviewMarker::frame(this);
}

std::optional<QRectF> PopoverWindow::screenVisibleFrame() const {
    return ScreenGeometry::visibleFrameOf(*this);
}

void PopoverWindow::focusIfNoneFocused() {
    if (QWindow::isVisible() && !QGuiApplication::focusWindow() &&
        !(flags() & Qt::WindowDoesNotAcceptFocus))
        requestActivate();
}

void PopoverWindow::setRoot(const PopoverContent& content, bool animatesLayout, bool) {
    if (!root_)
        return;
    animatesLayout_ = animatesLayout;
    root_->setProperty("animatesLayout", animatesLayout);
    if (content_)
        content_->deleteLater();
    content_ = nullptr;
    if (!content.component)
        return;
    auto* container = root_->property("container").value<QQuickItem*>();
    QObject* created = content.component->beginCreate(content.context ? content.context.data()
                                                                      : engine_.rootContext());
    content_ = qobject_cast<QQuickItem*>(created);
    if (!content_) {
        delete created;
        qWarning("%s", qPrintable(content.component->errorString()));
        return;
    }
    content_->setParentItem(container);
    content.component->completeCreate();
    root_->setProperty("content", QVariant::fromValue(content_.data()));
    if (sizeChanged)
        sizeChanged();
}

QSizeF PopoverWindow::contentSize() const {
    return root_ ? QSizeF(root_->implicitWidth(), root_->implicitHeight()) : QSizeF();
}

void PopoverWindow::setFrame(const QRectF& frame) {
    const QRect global = ScreenGeometry::toGlobal(frame).toRect();
    if (geometry() != global)
        setGeometry(global);
}

void PopoverWindow::attach(PopoverParent& parent) {
    if (auto* window = dynamic_cast<QWindow*>(&parent))
        setTransientParent(window);
    fade_.set(0);
    shape();
    show();
}

void PopoverWindow::orderFront(bool makeKey) {
    raise();
    if (makeKey)
        requestActivate();
}

bool PopoverWindow::isKey() const {
    return QGuiApplication::focusWindow() == this;
}

void PopoverWindow::detach() {
    fade_.stop();
    hide();
    setTransientParent(nullptr);
}

void PopoverWindow::fade(double opacity, double seconds) {
    fade_.to(opacity, int(seconds * 1000));
}

void PopoverWindow::popIn(const QRectF& windowFrame, const QRectF& anchor) {
    if (!root_ || root_->width() <= 0 || root_->height() <= 0)
        return;
    root_->setTransformOriginPoint(
        PopIn::origin(windowFrame, anchor, QSizeF(root_->width(), root_->height())));
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.25, 1.0), QPointF(1, 1));
    pop_.stop();
    pop_.setStartValue(PopIn::fromScale);
    pop_.setEndValue(1.0);
    pop_.setDuration(PopIn::milliseconds);
    pop_.setEasingCurve(curve);
    pop_.start();
}

void PopoverWindow::resizeEvent(QResizeEvent* event) {
    QQuickWindow::resizeEvent(event);
    shape();
}

// Without a compositor the transparent margins would show black: the window takes the card's
// shape instead (and loses its shadow).
void PopoverWindow::shape() {
    if (Compositing::active())
        return;
    QRectF card(0, 0, width(), height());
    if (animatesLayout_)
        card = card.adjusted(SnappyPopoverCoordinator::cardMargin, 0,
                             -SnappyPopoverCoordinator::cardMargin,
                             -SnappyPopoverCoordinator::cardMargin);
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
