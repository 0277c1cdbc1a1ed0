#include "workload/WorkloadWindow.h"

#include "platform/Clock.h"
#include "resources/Fonts.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindowLayout.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <cmath>

namespace {

double monotonicSeconds() {
    static const auto epoch = Clock::system().monotonic();
    return std::chrono::duration<double>(Clock::system().monotonic() - epoch).count();
}

constexpr int fadeMilliseconds = 180;
constexpr int fallbackMilliseconds = 600;

} // namespace

WorkloadWindow::WorkloadWindow(WorkloadEditorModel& model, std::function<double()> now)
    : model_(model), now_(now ? std::move(now) : monotonicSeconds), fade_(this, "opacity") {
    Fonts::install(); // before the first view lays out a line
    // A regular window: it can be minimised and closed, not maximised or resized by hand.
    setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    const auto& editing = model_.editing();
    setTitle(editing ? QStringLiteral("Edit ") + editing->name
                     : QStringLiteral("Create a workload"));
    setColor(Qt::black);
    setResizeMode(QQuickView::SizeRootObjectToView);
    resize(int(WorkloadWindowLayout::width), 640);
    // Platforms that draw no window opacity show the window at once.
    const QString platform = QGuiApplication::platformName();
    fades_ = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    fade_.setDuration(fadeMilliseconds);
    fade_.setEndValue(1.0);

    QPointer<WorkloadWindow> self(this);
    model_.fieldsWantedChanged = [self] {
        if (self)
            self->retarget();
    };
    // Heights are taken on a later turn, after the page has laid itself out.
    connect(&model_, &WorkloadEditorModel::contentHeightChanged, this,
            &WorkloadWindow::contentMeasured, Qt::QueuedConnection);
    QTimer::singleShot(fallbackMilliseconds, this, [this] {
        if (!placed_)
            place();
    });
    connect(this, &QWindow::screenChanged, this, [this] {
        if (!placed_)
            return;
        retarget();
        if (!ease_)
            fit();
    });
    cover_.watch(this);
    connect(&cover_, &WindowCover::coveredChanged, this,
            [this] { model_.setCovered(cover_.covered()); });
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(int(std::lround(WorkloadWindowSizing::tickSeconds * 1000)));
    connect(&ticker_, &QTimer::timeout, this, [this] {
        if (isVisible())
            tick();
        else
            ticker_.stop();
    });

    setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model_)}});
    setSource(
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Workload/WorkloadCanvas.qml")));
}

void WorkloadWindow::quit() {
    if (quitApplication)
        quitApplication();
}

void WorkloadWindow::present() {
    wanted_ = true;
    if (placed_)
        show();
}

std::optional<QRectF> WorkloadWindow::visibleFrame() const {
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return std::nullopt;
    // The window manager's frame takes its share of the work area: what is left is the room of
    // the window's own content.
    const QMargins frame = frameMargins();
    return QRectF(where->availableGeometry())
        .adjusted(frame.left(), frame.top(), -frame.right(), -frame.bottom());
}

double WorkloadWindow::room() const {
    return WorkloadWindowSizing::room(visibleFrame());
}

bool WorkloadWindow::settleCompact() {
    const double chrome = std::max(0.0, model_.contentHeight() - model_.fieldsHeight());
    // Compact, the page's full chrome is the one it had before it closed up.
    const double full = model_.compact() ? fullChrome_ : chrome;
    const bool compact = WorkloadWindowSizing::compact(room(), full, model_.fieldsWanted());
    if (compact == model_.compact())
        return false;
    if (compact)
        fullChrome_ = chrome;
    model_.setCompact(compact);
    return true;
}

void WorkloadWindow::contentMeasured() {
    const double content = model_.contentHeight();
    if (content <= 1 || content == lastContent_)
        return;
    lastContent_ = content;
    // The running ease's last step and its fit cover changes meanwhile.
    if (ease_)
        return;
    // The page lays itself out again and reports its new height.
    if (settleCompact())
        return;
    if (!placed_) {
        place();
        return;
    }
    // The rest of the page may have grown into the fields' room: they give way first.
    retarget();
    if (!ease_)
        fit();
}

void WorkloadWindow::setFrame(const QRectF& frame, bool settled) {
    const QRect whole = frame.toRect();
    // The page decides the size; the window manager is asked not to offer a resize.
    if (settled) {
        setMinimumSize(whole.size());
        setMaximumSize(whole.size());
    } else {
        setMinimumSize(QSize(whole.width(), 1));
        setMaximumSize(QSize(whole.width(), (1 << 24) - 1));
    }
    setGeometry(whole);
}

void WorkloadWindow::place() {
    placed_ = true;
    // The fields take what the room leaves them before the window takes the page's height.
    double content = model_.contentHeight();
    if (content > 1) {
        const double chrome = std::max(0.0, content - model_.fieldsHeight());
        model_.setFieldsHeight(
            WorkloadWindowSizing::fieldsTarget(model_.fieldsWanted(), room(), chrome));
        content = chrome + model_.fieldsHeight();
    }
    const double height = WorkloadWindowSizing::targetHeight(room(), content);
    QRectF frame(0, 0, WorkloadWindowLayout::width, height);
    if (const auto visible = visibleFrame())
        frame.moveCenter(visible->center());
    setFrame(frame, true);
    if (fades_) {
        setOpacity(0);
        fade_.setStartValue(0.0);
        fade_.start();
    }
    if (wanted_)
        show();
}

void WorkloadWindow::retarget() {
    if (!ease_ && settleCompact())
        return;
    const double fields = model_.fieldsHeight();
    const double chrome = std::max(0.0, model_.contentHeight() - fields);
    const double target = WorkloadWindowSizing::fieldsTarget(model_.fieldsWanted(), room(), chrome);
    // Before it shows, the page settles at once.
    if (!placed_ || !isVisible()) {
        model_.setFieldsHeight(target);
        return;
    }
    const double current = ease_ ? ease_->to : fields;
    if (std::abs(target - current) <= 0.5)
        return;
    // A running ease restarts from where it is, keeping its chrome.
    const double frozen = ease_ ? ease_->chrome : model_.contentHeight() - fields;
    ease_ = WorkloadWindowSizing::Ease{fields, target, now_(), frozen};
    if (!ticker_.isActive())
        ticker_.start();
    tick();
}

void WorkloadWindow::tick() {
    if (!ease_) {
        ticker_.stop();
        return;
    }
    const double now = now_();
    model_.setFieldsHeight(ease_->height(now));
    const double height = std::min(room(), ease_->chrome + model_.fieldsHeight());
    if (std::abs(height - this->height()) > 0.01)
        setFrame(QRectF(x(), y(), width(), height), false);
    if (ease_->progress(now) >= 1) {
        ease_.reset();
        ticker_.stop();
        fit();
    }
}

void WorkloadWindow::fit() {
    if (!isVisible())
        return;
    const double height = WorkloadWindowSizing::targetHeight(room(), model_.contentHeight());
    if (const auto frame = WorkloadWindowSizing::fit(QRectF(geometry()), height,
                                                     WorkloadWindowLayout::width, visibleFrame()))
        setFrame(*frame, true);
}

bool WorkloadWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close)
        emit closing();
    const bool handled = QQuickView::event(event);
    // A window manager frames the window once it is shown: the room shrinks by its frame.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) && placed_ &&
        frameMargins() != frame_) {
        frame_ = frameMargins();
        retarget();
        if (!ease_)
            fit();
    }
    return handled;
}
