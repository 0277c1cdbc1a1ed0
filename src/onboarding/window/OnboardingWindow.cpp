/*
 * Keeps one frameless window matched to the flow model: model signals become target sizes,
 * OnboardingWindowFrame turns a target into a frame on the screen, and frame_ animates the
 * geometry towards it. Setup and intro signals are handled at once; the other model signals are
 * queued, so their handlers read the state as it stands when they run and test model_ again, since
 * it may be gone by then. Presses, keys and scrolls pass through event(), which reports them to
 * the model and settles dragging before Qt Quick sees them.
 */
#include "onboarding/window/OnboardingWindow.h"

#include "onboarding/OnboardingModel.h"
#include "onboarding/window/OnboardingLayout.h"
#include "onboarding/window/OnboardingWindowFrame.h"
#include "resources/Fonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QScreen>
#include <type_traits>

using Step = Onboarding::Step;
using Field = OnboardingModel::Field;

OnboardingWindow::OnboardingWindow(OnboardingModel& model, bool reduceMotion,
                                   OnboardingCanvasModel::MenuPreview preview)
    : model_(&model),
      canvas_(std::make_unique<OnboardingCanvasModel>(model, reduceMotion, std::move(preview))) {
    Fonts::install(); // before the first view lays out a line
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setTitle(QStringLiteral("Pelm Corvane"));
    setColor(Qt::black);
    QSizeF size = OnboardingLayout::size(model.step(), false, false, false, 0);
    // A connectors-only window that starts on the connectors step opens at 592 - 30 = 562 high,
    // the same trim that pageSize() and resizeFor() apply later.
    if (model.connectorsOnly())
        size.setHeight(size.height() - OnboardingLayout::connectorsOnlyTrim);
    QQuickView::resize(size.toSize());
    setResizeMode(QQuickView::SizeRootObjectToView);
    // Has to come before setSource(), which creates the root object: the canvas is then already
    // set when the page's first bindings run.
    setInitialProperties({{QStringLiteral("canvas"), QVariant::fromValue(canvas_.get())}});
    setSource(QUrl(
        QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/OnboardingCanvas.qml")));
    // value(0) yields an empty error if the list is empty, so the warning itself cannot index out
    // of range.
    if (!rootObject())
        qWarning("onboarding window: %s", qPrintable(errors().value(0).toString()));
    connect(&frame_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setGeometry(value.toRectF().toRect()); });

    connect(&model.intro(), &OnboardingIntro::growing, this, &OnboardingWindow::grow);
    // A mapped window shows black until it has drawn: it stays clear until its first frame is
    // ready, and is seen from that frame on, the intro at its start. Frames are swapped on the
    // render thread; the window and the intro hear of the first on this one.
    setOpacity(0);
    // Single-shot ends the connection at the first swap, so later frames neither touch the opacity
    // nor report a first frame again. Joining two flags gives a value that needs the cast back to
    // ConnectionType.
    connect(
        this, &QQuickWindow::frameSwapped, this,
        [self = QPointer<OnboardingWindow>(this)] {
            if (!self)
                return;
            self->setOpacity(1);
            if (self->model_)
                self->model_->intro().firstFrameShown();
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // The page's height follows the model between resizes too.
    connect(this, &QWindow::heightChanged, this, &OnboardingWindow::refreshPageHeight);
    follow();
}

// canvas_ is a member and is destroyed before the QQuickView base, whose QML objects read it;
// clearing the source takes them down while it still exists. The animation stops first so that no
// tick moves a closing window.
OnboardingWindow::~OnboardingWindow() {
    frame_.stop();
    // The views go before the canvas they read.
    setSource(QUrl());
}

// Each change is handled on a later turn, reading the model as it stands then.
void OnboardingWindow::follow() {
    connect(
        model_, &OnboardingModel::changed, this,
        [this](Field field) {
            if (!model_ || field != Field::step)
                return;
            OnboardingModel& m = *model_;
            // The preview's room is set before windowExtra() is read, the order
            // previewRoomChanged() keeps too.
            m.menuBar().updatePreviewRoom(visibleHeight());
            // A new step is sized as its plain page; the live flags for the key question and
            // progress come in through resizeNow().
            resizeFor(m.step(), false, false, false, m.windowExtra(m.step()));
        },
        Qt::QueuedConnection);
    connect(
        &model_->catalog(), &OnboardingCatalog::changed, this,
        [this](OnboardingCatalog::Field field) {
            if (!model_)
                return;
            if (field == OnboardingCatalog::Field::noteHeight ||
                field == OnboardingCatalog::Field::failureHeight) {
                if (model_->step() == Step::connectors)
                    resizeNow();
                return;
            }
            if (field != OnboardingCatalog::Field::connectors)
                return;
            const OnboardingCatalog& catalog = model_->catalog();
            // The height follows the visible rows, not the length of the list, so a change that
            // leaves the count equal needs no resize. The count is recorded on other steps as
            // well; arriving at the connectors step sizes the window through the step change.
            // lastRows_ starts empty, which equals no number, so the first count is never taken
            // for a repeat.
            const int rows = ConnectorCatalog::visibleRows(int(catalog.connectors().size()),
                                                           catalog.fittingRows());
            const bool repeat = lastRows_ == rows;
            lastRows_ = rows;
            if (!repeat && model_->step() == Step::connectors)
                resizeFor(Step::connectors, false, false, false,
                          model_->windowExtra(Step::connectors));
        },
        Qt::QueuedConnection);
    // The values the window's size is made of, besides the step.
    const auto resizeOn = [this](auto& part, auto watched) {
        using Part = std::remove_reference_t<decltype(part)>;
        // Each part has its own changed signal and Field type: Part names the signal, and the type
        // of watched gives the slot its parameter. watched is captured by value because the slot
        // outlives this call.
        connect(
            &part, &Part::changed, this,
            [this, watched](decltype(watched) field) {
                if (model_ && field == watched)
                    resizeNow();
            },
            Qt::QueuedConnection);
    };
    resizeOn(model_->connectors(), OnboardingConnectors::Field::controlsHeight);
    resizeOn(model_->agents(), OnboardingAgents::Field::askingKey);
    // The progress page is wider than the window it replaces: the window takes its size in the
    // same turn the page is shown, so that no frame draws the page cut to the old width.
    connect(&model_->setup(), &OnboardingSetup::changed, this,
            [this](OnboardingSetup::Field field) {
                // The value doubles as atOnce: true when the progress page comes up, so the window
                // jumps to its width, and false when it goes, so the window animates back.
                if (model_ && field == OnboardingSetup::Field::showProgress)
                    resizeNow(model_->setup().showProgress());
            });
    connect(
        &model_->menuBar(), &OnboardingMenuBar::changed, this,
        [this](OnboardingMenuBar::Field field) {
            if (field == OnboardingMenuBar::Field::previewHeight)
                previewRoomChanged();
        },
        Qt::QueuedConnection);
    const auto watchScreen = [this] {
        if (screen_.set(screen()))
            screen_.on(&QScreen::availableGeometryChanged, &OnboardingWindow::previewRoomChanged,
                       Qt::QueuedConnection);
    };
    watchScreen();
    connect(this, &QWindow::screenChanged, this, [this, watchScreen] {
        watchScreen();
        // The new screen is followed straight away, but the resize waits for a later turn, so the
        // window's geometry is not changed from inside the screen-change signal.
        QMetaObject::invokeMethod(this, &OnboardingWindow::previewRoomChanged,
                                  Qt::QueuedConnection);
    });
}

void OnboardingWindow::previewRoomChanged() {
    if (!model_)
        return;
    // The room is kept current on each step, while the window itself is resized only where the
    // preview is shown.
    model_->menuBar().updatePreviewRoom(visibleHeight());
    if (model_->step() == Step::menuBar)
        resizeFor(Step::menuBar, false, false, false, model_->windowExtra(Step::menuBar));
}

// Uses model_ without a test, so a caller checks it first. A plan with exactly one connection
// counts as a single agent: with the key question open that gives a height of 504 instead of 584.
void OnboardingWindow::resizeNow(bool atOnce) {
    const OnboardingModel& m = *model_;
    resizeFor(m.step(), m.agents().askingKey(), m.agents().plan().connects.size() == 1,
              m.setup().showProgress(), m.windowExtra(m.step()), atOnce);
}

std::optional<double> OnboardingWindow::visibleHeight() const {
    if (const auto area = visibleArea())
        return area->height();
    return std::nullopt;
}

std::optional<QRectF> OnboardingWindow::visibleArea() const {
    // A window without a screen is measured against the primary one; with neither there is no
    // area, which the frame functions take as no limit.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return std::nullopt;
    return QRectF(s->availableGeometry());
}

// On a screen with 728 points of visible height, a page of 866 is cut to 728 - 24 = 704. Needs a
// live model, as pageSize() does.
QSizeF OnboardingWindow::targetSize() const {
    return OnboardingWindowFrame::fitted(pageSize(), visibleArea());
}

// Reads the live state, where resizeFor() takes it from its caller. The connectors-only trim
// stands in both, so the two have to change together.
QSizeF OnboardingWindow::pageSize() const {
    const OnboardingModel& m = *model_;
    QSizeF size = OnboardingLayout::size(m.step(), m.agents().askingKey(),
                                         m.agents().plan().connects.size() == 1,
                                         m.setup().showProgress(), m.windowExtra(m.step()));
    if (m.connectorsOnly() && m.step() == Step::connectors)
        size.setHeight(size.height() - OnboardingLayout::connectorsOnlyTrim);
    return size;
}

void OnboardingWindow::refreshPageHeight() {
    if (!model_)
        return;
    // The menu-bar step scales its preview into the window instead.
    const bool scales = model_->step() == Step::menuBar;
    // The canvas gets both heights: a 592-point page on a screen 500 high is reported as 592 cut
    // to 476. A page height of 0 stands for the menu-bar step.
    canvas_->setPageHeight(scales ? 0 : pageSize().height(), targetSize().height());
}

void OnboardingWindow::resizeFor(Step step, bool askingKey, bool singleAgent, bool progress,
                                 double extra, bool atOnce) {
    // Comes before the visibility test, so a hidden window's canvas still learns the page height.
    refreshPageHeight();
    if (!isVisible() || !model_)
        return;
    QSizeF size = OnboardingLayout::size(step, askingKey, singleAgent, progress, extra);
    if (model_->connectorsOnly() && step == Step::connectors)
        size.setHeight(size.height() - OnboardingLayout::connectorsOnlyTrim);
    const std::optional<QRectF> visible = visibleArea();
    // During an animation its end value stands for the current frame: a new size is centred on
    // where the window is heading, and a repeated request for the same size finds nothing to do
    // instead of restarting the movement.
    const QRectF current = frame_.state() == QAbstractAnimation::Running
                               ? frame_.endValue().toRectF()
                               : QRectF(geometry());
    const auto to = OnboardingWindowFrame::resized(current, size, visible);
    if (to && atOnce) {
        // A running animation would overwrite this geometry on its next tick.
        frame_.stop();
        setGeometry(to->toRect());
    } else if (to) {
        animate(*to, resizeTime, QEasingCurve::InOutQuad);
    }
}

void OnboardingWindow::grow(double seconds) {
    if (!isVisible())
        return;
    if (const auto to =
            OnboardingWindowFrame::grown(geometry(), OnboardingLayout::pageSize, visibleArea())) {
        // The spline eases in and out symmetrically; its last point has to be (1, 1) for the curve
        // to end at the full size. A duration of 0.45 seconds becomes 450 milliseconds.
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.65, 0), QPointF(0.35, 1), QPointF(1, 1));
        animate(*to, int(std::lround(seconds * 1000)), curve);
    }
}

void OnboardingWindow::animate(const QRectF& to, int milliseconds, const QEasingCurve& curve) {
    frame_.stop();
    // Starting from the geometry on screen, not the old end value, keeps an interrupted animation
    // from jumping.
    frame_.setStartValue(QRectF(geometry()));
    frame_.setEndValue(to);
    // At least 1, since setDuration() refuses a negative value.
    frame_.setDuration(std::max(1, milliseconds));
    frame_.setEasingCurve(curve);
    frame_.start();
}

void OnboardingWindow::comeForward() {
    show();
    raise();
    requestActivate();
}

bool OnboardingWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (model_)
            model_->noteInteraction();
        // The connectors-only window is a panel of the menu's: Escape closes it, as its close
        // button does. The first run's flow is never left by a stray key.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && model_ &&
            model_->connectorsOnly()) {
            // close() leads to the Close case below, so Escape emits closing() as well.
            close();
            return true;
        }
        break;
    case QEvent::Wheel:
        if (model_)
            model_->noteInteraction();
        break;
    case QEvent::MouseButtonPress: {
        if (model_)
            model_->noteInteraction();
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Kept in window coordinates. The press still goes on to the page, so its controls work;
        // only movement can turn it into a drag.
        if (mouse->button() == Qt::LeftButton)
            pressStart_ = mouse->position();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            pressStart_.reset();
            // The release that ends a drag made here is consumed and does not reach the page.
            if (dragOffset_) {
                dragOffset_.reset();
                return true;
            }
        }
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragOffset_) {
            // The pressed point stays under the pointer: pressed at (50, 20), with the pointer now
            // at (500, 320) on the screen, the window goes to (450, 300).
            setPosition((mouse->globalPosition() - *dragOffset_).toPoint());
            return true;
        }
        // The button is read from the event too, since pressStart_ can outlast a release that was
        // never delivered here.
        if (pressStart_ && (mouse->buttons() & Qt::LeftButton) &&
            OnboardingWindowFrame::dragStarts(*pressStart_, mouse->position())) {
            const QPointF pressed = *pressStart_;
            // Cleared before the handover, so one press asks for a system move once. If the
            // platform declines, dragOffset_ takes over from the next move event.
            pressStart_.reset();
            if (!startSystemMove())
                dragOffset_ = pressed;
            return true;
        }
        break;
    }
    case QEvent::Close:
        // Emitted before the base class handles the event, whichever way the close was asked for.
        emit closing();
        break;
    default:
        break;
    }
    return QQuickView::event(event);
}
