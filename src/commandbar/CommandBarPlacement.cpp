#include "commandbar/CommandBarPlacement.h"

#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

namespace CommandBarPlacement {

std::optional<QPointF> anchor(const std::vector<Screen>& screens, const QPoint& pointer) {
    if (screens.empty())
        return std::nullopt;
    auto under = std::find_if(screens.begin(), screens.end(),
                              [&](const Screen& s) { return s.geometry.contains(pointer); });
    const QRect v = (under != screens.end() ? *under : screens.front()).available;
    const double x = v.x() + v.width() / 2.0;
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

} // namespace CommandBarPlacement
