/*
 * Decides how the window leaves and computes where its strips are at a given progress. route()
 * picks the kind of flight; for the strips, frame() combines lineY(), which moves the horizontal
 * cuts, with a sideways squeeze, and both take their timing from localProgress(). The shape and
 * timing constants are read from Tunables::current() at each call.
 */
#include "onboarding/flight/Genie.h"

#include "onboarding/Tunables.h"

#include <algorithm>
#include <cmath>

namespace Genie {

namespace {

double top(const QRectF& r) {
    return r.y() + r.height();
}

// A screen rectangle holds a point when it lies inside or on its lower and left edges.
bool holds(const QRectF& r, QPointF p) {
    return p.x() >= r.x() && p.x() < r.x() + r.width() && p.y() >= r.y() && p.y() < top(r);
}

} // namespace

double duration() {
    return Tunables::current().genieDuration;
}

double stagger() {
    return Tunables::current().stagger;
}

double neck() {
    return Tunables::current().neck;
}

double fadeDistance() {
    return Tunables::current().fadeDistance;
}

double clamp(double value) {
    // Written as a negation so that NaN also gives 0.
    if (!(value > 0))
        return 0;
    return std::min(value, 1.0);
}

Route route(const std::optional<QRectF>& item, bool itemVisible,
            const std::optional<ItemScreen>& itemScreen, const std::optional<QRectF>& screen,
            bool reduceMotion) {
    if (!item || !itemScreen || !itemVisible)
        return Route::fade(Notice::hidden);
    if (item->width() <= 0 || item->height() <= 0)
        return Route::fade(Notice::hidden);
    // Touching edges do not overlap. With a span from 700 to 900, an item from 690 to 710 counts
    // as hidden, while one that ends at exactly 700 does not.
    if (const auto& span = itemScreen->notch;
        span && item->x() + item->width() > span->first && span->second > item->x())
        return Route::fade(Notice::hidden);
    if (!screen)
        return Route::fade(Notice::otherDisplay);
    if (holds(*screen, item->center()))
        return reduceMotion ? Route::scaleAndFade() : Route::genie();
    return Route::fade(Notice::otherDisplay);
}

// The span is the gap between the two areas: 0 to 700 and 900 to 1600 give 700 to 900. Areas that
// touch or overlap leave none.
std::optional<Span> notch(const std::optional<QRectF>& left, const std::optional<QRectF>& right) {
    if (!left || !right || left->width() <= 0 || right->width() <= 0)
        return std::nullopt;
    const double leftEnd = left->x() + left->width();
    if (right->x() <= leftEnd)
        return std::nullopt;
    return Span{leftEnd, right->x()};
}

double menuBarBottom(double screenTop, double statusBarThickness, double safeAreaTop) {
    return screenTop - std::max(statusBarThickness, safeAreaTop);
}

QRectF destination(const QRectF& target, double menuBarBottom) {
    // The target shrinks to a point at the item's horizontal centre, never above the bar's lower
    // edge.
    return {target.center().x(), std::min(menuBarBottom, target.y()), 0, 0};
}

int stripCount(double height) {
    const double strips = std::ceil(height / Tunables::current().stripHeight);
    // At a strip height of 2, a window 500 high gets 250 strips and one 1000 high is held at 300.
    // The lower bound also keeps the count from being zero where it is a divisor.
    return int(std::clamp(strips, 40.0, 300.0));
}

QRectF stripRect(int index, int count, const QRectF& window) {
    const double h = window.height() / count;
    // Strip 0 is the topmost. For a window at y 100 with height 400 and 4 strips, it starts at y
    // 400.
    return {window.x(), top(window) - (index + 1) * h, window.width(), h};
}

double localProgress(double position, double progress) {
    const double s = stagger();
    // Position runs from 0 at the top to 1 at the bottom. With a stagger of 0.5 and progress 0.75,
    // the top has arrived while the bottom is halfway. The stagger must stay below 1, or the
    // divisor vanishes.
    return clamp((clamp(progress) - s * clamp(position)) / (1 - s));
}

double localProgress(int index, int count, double progress) {
    return localProgress((index + 0.5) / count, progress);
}

double lineY(double position, double progress, const QRectF& from, const QRectF& to) {
    const double start = top(from) - from.height() * position;
    const double end = top(to) - to.height() * position;
    const double u = localProgress(position, progress);
    // The cube makes a slow start: at half its local progress a line has covered one eighth of the
    // way.
    return start + (end - start) * u * u * u;
}

QRectF frame(int strip, int count, double progress, const QRectF& from, const QRectF& to) {
    // A strip's lower line is the next strip's upper line, computed from the same position, so
    // neighbours meet without gaps as they stretch.
    const double upper = lineY(double(strip) / count, progress, from, to);
    const double lower = lineY(double(strip + 1) / count, progress, from, to);
    const double m = localProgress(strip, count, progress);
    // A neck above 1 narrows the strip ahead of its climb: with 2, at m = 0.5, the squeeze is
    // about 0.23 against 0.125 of the height covered.
    const double squeeze = 1 - std::pow(1 - m * m * m, neck());
    const double left = from.x() + squeeze * (to.x() - from.x());
    const double right =
        from.x() + from.width() + squeeze * (to.x() + to.width() - (from.x() + from.width()));
    return {left, lower, right - left, upper - lower};
}

double opacity(const QRectF& strip, const QRectF& toward) {
    const QPointF d = strip.center() - toward.center();
    const double t = clamp(std::hypot(d.x(), d.y()) / fadeDistance());
    // Smooth step: 0 at the target, 0.5 at half the fade distance, and 1 from the full distance
    // outwards.
    return t * t * (3 - 2 * t);
}

QString describe(const Route& route) {
    switch (route.kind) {
    case Route::Kind::genie:
        return QStringLiteral("genie");
    case Route::Kind::scaleAndFade:
        return QStringLiteral("scaleAndFade");
    case Route::Kind::fade:
        break;
    }
    return route.notice == Notice::hidden ? QStringLiteral("fade(hidden)")
                                          : QStringLiteral("fade(otherDisplay)");
}

QString describe(const std::optional<QRectF>& rect) {
    if (!rect)
        return QStringLiteral("none");
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(rect->x())
        .arg(rect->y())
        .arg(rect->width())
        .arg(rect->height());
}

} // namespace Genie
