/*
 * Hosts the QML page in a window that follows the height the page measures. The page reports to
 * the model, the model's signal arrives here queued, and fit() turns the height into a size. The
 * first usable height places and reveals the window at once; later ones run the resize animation.
 */
#include "search/SearchSetupWindow.h"

#include "search/SearchSetupLayout.h"
#include "search/SearchSetupModel.h"
#include "search/SearchSetupPageModel.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QScreen>
#include <cmath>

namespace {

constexpr int fadeIn = 180;
constexpr int resizeTime = 200;

} // namespace

SearchSetupWindow::SearchSetupWindow(SearchSetupModel& model, SearchSetupPageModel& page)
    : model_(model), fade_(this, "opacity") {
    // Platforms that draw no window opacity (the tests' and the preview's offscreen one) show
    // the window at once.
    const QString platform = QGuiApplication::platformName();
    fades_ = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    setTitle(SearchSetupPageModel::heading(model.enabling()));
    setColor(Qt::black);
    setResizeMode(QQuickView::SizeRootObjectToView);
    resize(int(SearchSetupLayout::width), int(SearchSetupLayout::initialHeight));
    if (fades_)
        setOpacity(0);
    // Heights are taken on a later turn, after the page has laid itself out.
    connect(
        &model_, &SearchSetupModel::contentHeightChanged, this,
        [this] { fit(model_.contentHeight()); }, Qt::QueuedConnection);
    // Must come before setSource, which creates the root object and gives it these properties.
    setInitialProperties({{QStringLiteral("page"), QVariant::fromValue(&page)}});
    setSource(
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Search/SearchSetupPage.qml")));
    fade_.setDuration(fadeIn);
    fade_.setEndValue(1.0);
    resize_.setDuration(resizeTime);
    resize_.setEasingCurve(QEasingCurve::InOutQuad);
    // Each step sets the whole geometry with the present x and y, so the window grows or shrinks
    // at its bottom edge.
    connect(&resize_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int top = y();
        setGeometry(x(), top, int(SearchSetupLayout::width), int(std::lround(value.toDouble())));
    });
}

double SearchSetupWindow::targetHeight(double content, std::optional<double> visibleHeight) {
    if (!visibleHeight)
        return content;
    return std::min(content, *visibleHeight - SearchSetupLayout::screenAllowance);
}

std::optional<double> SearchSetupWindow::visibleHeight() const {
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return std::nullopt;
    return where->availableGeometry().height();
}

// Heights up to 1 count as not yet measured. The unclipped content height is remembered, so
// repeated queued calls with the same value end here.
void SearchSetupWindow::fit(double content) {
    if (content <= 1 || content == last_)
        return;
    last_ = content;
    const double target = targetHeight(content, visibleHeight());
    if (!placed_) {
        placed_ = true;
        resize(int(SearchSetupLayout::width), int(std::lround(target)));
        // Centring needs the new size, so it follows the resize.
        if (QScreen* where = screen())
            setPosition(where->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        if (fades_) {
            fade_.setStartValue(opacity());
            fade_.start();
        }
        return;
    }
    // Two contents taller than the screen clip to the same target, so going from one to the other
    // starts no animation.
    if (std::abs(height() - target) <= 0.5)
        return;
    // Starts again from the height reached so far: if growth from 400 to 600 is at 500 when 450
    // arrives, the new run goes from 500 to 450.
    resize_.stop();
    resize_.setStartValue(double(height()));
    resize_.setEndValue(target);
    resize_.start();
}

bool SearchSetupWindow::event(QEvent* event) {
    // Listeners hear of the close before the base class handles it.
    if (event->type() == QEvent::Close)
        emit closing();
    return QQuickView::event(event);
}
