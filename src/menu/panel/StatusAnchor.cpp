/*
 * Works out which rectangle the panel hangs from and whether it opens upwards, using the reported
 * item and each screen's full and available areas. The space between those two areas at the top or
 * bottom is taken as the bar.
 */
#include "menu/panel/StatusAnchor.h"

#include <algorithm>

namespace {

QRect topStrip(const StatusAnchor::Screen& s) {
    return QRect(s.geometry.x(), s.geometry.y(), s.geometry.width(),
                 s.available.y() - s.geometry.y());
}

QRect bottomStrip(const StatusAnchor::Screen& s) {
    // With geometry 0,0 1920×1080 and 1040 rows available from the top, the strip starts at y 1040
    // and is 40 high.
    const int top = s.available.y() + s.available.height();
    return QRect(s.geometry.x(), top, s.geometry.width(),
                 s.geometry.y() + s.geometry.height() - top);
}

} // namespace

StatusAnchor StatusAnchor::from(const std::optional<QRect>& reported,
                                const std::vector<Screen>& screens) {
    if (screens.empty())
        return reported ? StatusAnchor{*reported, *reported, false} : StatusAnchor{};
    const bool unknown = !reported || (reported->topLeft() == QPoint(0, 0) &&
                                       reported->width() <= 1 && reported->height() <= 1);
    if (unknown) {
        const Screen& primary = screens.front();
        const QRect bar = topStrip(primary);
        const int right = primary.available.x() + primary.available.width() - 1;
        // A one-wide item on the last available column stands in for the icon. The clamp keeps its
        // height from going negative.
        return {QRect(right, bar.y(), 1, std::max(bar.height(), 0)), bar, false};
    }
    const QPoint centre = reported->center();
    const auto on = std::find_if(screens.begin(), screens.end(),
                                 [&](const Screen& s) { return s.geometry.contains(centre); });
    const Screen& screen = on != screens.end() ? *on : screens.front();
    const bool lower = centre.y() > screen.geometry.center().y();
    if (reported->height() > 1)
        return {*reported, *reported, lower}; // a window of its own: it is its bar
    const QRect strip = lower ? bottomStrip(screen) : topStrip(screen);
    // A point at y 1060 in that example lies in the 40-high strip, which becomes the bar. With
    // nothing reserved there, or a point outside it, the report serves as its own bar.
    const QRect bar = strip.height() > 0 && strip.contains(centre) ? strip : *reported;
    return {*reported, bar, lower};
}
