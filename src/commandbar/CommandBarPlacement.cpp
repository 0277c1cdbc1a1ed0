/*
 * Computes where the bar's window goes from the screen list and the pointer. anchor() picks a
 * point on the pointer's screen, the two origin functions place a window of a given size around
 * it, and frame() chains these steps and then fits window and card to the free area.
 */
#include "commandbar/CommandBarPlacement.h"

#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

namespace CommandBarPlacement {

namespace {

// The full geometry decides the match, so a pointer resting on a panel or dock still finds its
// screen. The list must not be empty, because front() is the fallback; anchor() checks that first.
QRect freeArea(const std::vector<Screen>& screens, const QPoint& pointer) {
    auto under = std::find_if(screens.begin(), screens.end(),
                              [&](const Screen& s) { return s.geometry.contains(pointer); });
    return (under != screens.end() ? *under : screens.front()).available;
}

} // namespace

std::optional<QPointF> anchor(const std::vector<Screen>& screens, const QPoint& pointer) {
    if (screens.empty())
        return std::nullopt;
    const QRect v = freeArea(screens, pointer);
    const double x = v.x() + v.width() / 2.0;
    // With 500 points to spare the bar starts 160 below the area's top; with 50 to spare, 16 would
    // be too close and 20 wins.
    const double y = v.y() + std::max(20.0, (v.height() - Metrics::commandBarMaxHeight()) * 0.32);
    return QPointF(x, y);
}

QPoint windowOrigin(const QPointF& anchor, const QSize& window) {
    return QPoint(int(std::lround(anchor.x() - window.width() / 2.0)),
                  int(std::lround(anchor.y() - Metrics::commandBarMargin() / 3)));
}

QPoint openingOrigin(const QPointF& anchor, const QSize& window) {
    return QPoint(int(std::lround(anchor.x() - window.width() / 2.0)),
                  int(std::lround(anchor.y() - openingMargin)));
}

std::optional<Frame> frame(const std::vector<Screen>& screens, const QPoint& pointer) {
    const auto at = anchor(screens, pointer);
    if (!at)
        return std::nullopt;
    const QRect available = freeArea(screens, pointer);
    const QSize size(int(Metrics::commandBarWindowWidth()), int(Metrics::commandBarWindowHeight()));
    const QRect whole(windowOrigin(*at, size), size);
    const QRect window = whole.intersected(available);
    const double width =
        std::max(0.0, std::min(Metrics::commandBarWidth(), available.width() - 2 * screenGap));
    // Where the card lies in the whole window, moved by what the cut took from its top and left.
    const QPointF card =
        QPointF(Metrics::commandBarMargin() + (Metrics::commandBarWidth() - width) / 2,
                Metrics::commandBarMargin() / 3) +
        QPointF(whole.topLeft() - window.topLeft());
    // y() + height() is the true lower edge; QRect::bottom() would be one less.
    const double bottom = available.y() + available.height() - screenGap;
    const double height =
        std::max(0.0, std::min(Metrics::commandBarMaxHeight(), bottom - window.y() - card.y()));
    return Frame{window, card, QSizeF(width, height)};
}

} // namespace CommandBarPlacement
