/*
 * Does the arithmetic behind the window's heights, keeping no state between calls. The screen's
 * room limits the window and, less the rest of the page, the fields area. An ease turns elapsed
 * time into a share of its change, and the resulting frame is then clamped into the screen.
 */
#include "workload/WorkloadWindowSizing.h"

#include "workload/WorkloadWindowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WorkloadWindowSizing {

double room(const std::optional<QRectF>& visible) {
    return visible ? visible->height() - 24 : std::numeric_limits<double>::infinity();
}

double targetHeight(double room, double contentHeight) {
    return std::min(room, std::max(1.0, contentHeight));
}

double fieldsTarget(double wanted, double room, double chrome) {
    // Below their least the fields would hide what they hold: the page scrolls instead.
    const double least = std::min(wanted, WorkloadWindowLayout::fieldsMinimum);
    // With 500 wanted, a room of 600 and a chrome of 400, this gives 200; a chrome of 500 would
    // leave 100, so the least of 160 wins.
    return std::max(
        {1.0, least, std::min({wanted, WorkloadWindowLayout::fieldsMaxHeight, room - chrome})});
}

bool compact(double room, double fullChrome, double wanted) {
    return room - fullChrome < std::min(wanted, WorkloadWindowLayout::fieldsMinimum) - 0.5;
}

double eased(double p) {
    const auto x = [](double t) {
        return 3 * (1 - t) * (1 - t) * t * 0.32 + t * t * t;
    };
    const auto y = [](double t) {
        return 3 * (1 - t) * (1 - t) * t * 0.72 + 3 * (1 - t) * t * t + t * t * t;
    };
    // Newton's method on x(t) = p, with the slope by central difference.
    double t = p;
    for (int step = 0; step < 8; ++step) {
        const double error = x(t) - p;
        if (std::abs(error) < 0.00001)
            break;
        const double slope = (x(t + 0.0001) - x(t - 0.0001)) / 0.0002;
        if (slope == 0)
            break;
        // The clamp keeps a Newton step from leaving the curve's range of t.
        t = std::clamp(t - error / slope, 0.0, 1.0);
    }
    return y(t);
}

double Ease::progress(double now) const {
    // Capped at 1, so a late tick lands on the target height instead of overshooting.
    return std::min((now - start) / easeSeconds, 1.0);
}

std::optional<QRectF> fit(const QRectF& frame, double height, double width,
                          const std::optional<QRectF>& visible) {
    const double x = frame.center().x() - width / 2;
    double top = frame.top();
    if (visible) {
        top = std::min(top, visible->bottom() - 12 - height);
        // Runs after the bottom clamp so that the top margin wins: 790 high in a screen from 0 to
        // 800 gives -2, then 12.
        top = std::max(top, visible->top() + 12);
    }
    const QRectF placed(x, top, width, height);
    const bool moved = std::abs(placed.left() - frame.left()) > 0.5 ||
                       std::abs(placed.bottom() - frame.bottom()) > 0.5 ||
                       std::abs(placed.width() - frame.width()) > 0.5 ||
                       std::abs(placed.height() - frame.height()) > 0.5;
    if (!moved)
        return std::nullopt;
    return placed;
}

} // namespace WorkloadWindowSizing
