#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <optional>
#include <vector>

// Where the command bar opens: on the screen under the pointer (else the primary one),
// horizontally centred, with about a third of the spare height above it and never closer than
// 20 points to the top of the screen's free area. Screen coordinates grow downwards.
namespace CommandBarPlacement {

struct Screen {
    QRect geometry;
    QRect available; // without panels and docks
};

// The point where the visible bar's top edge is centred; none without a screen. The primary
// screen comes first in the list.
std::optional<QPointF> anchor(const std::vector<Screen>& screens, const QPoint& pointer);
// The window's top-left corner for that anchor: the bar sits margin / 3 below the window's top.
QPoint windowOrigin(const QPointF& anchor, const QSize& window);
// The opening line's window for that anchor: its card, inside the line's margin of 30 on every
// side, has its top edge where the bar's would be.
QPoint openingOrigin(const QPointF& anchor, const QSize& window);
inline constexpr double openingMargin = 30;

// The bar's window and card at the anchor on the free area of its screen: the card keeps its
// width and the window its size where they fit; on a smaller area the window is cut to the area
// and the card keeps 8 points from its sides and bottom (the card's content scrolls in what is
// left). None without a screen.
struct Frame {
    QRect window;
    QPointF card;    // the card's top-left corner in the window
    QSizeF cardRoom; // the card's width, and the most height it may take
    bool operator==(const Frame&) const = default;
};
std::optional<Frame> frame(const std::vector<Screen>& screens, const QPoint& pointer);
inline constexpr double screenGap = 8;

} // namespace CommandBarPlacement
