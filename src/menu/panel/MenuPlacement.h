#pragma once

#include "ui/ScreenRect.h"

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

// Where the panel opens: which screen, the window's frame, where its caret points and how tall
// its surface may grow. Pure geometry in the bottom-left frame of ScreenRect, so it is exercised
// without a window system.
namespace MenuPlacement {

using ScreenBounds = ::ScreenBounds;

struct Result {
    QRectF frame;
    // The caret tip from the surface's left edge (not the window's).
    double caretX = 0;
    // The tallest the surface may be, so that the whole window fits the visible frame (a window
    // manager moves one that does not); none when no screen is known.
    std::optional<double> maxHeight;
    bool operator==(const Result&) const = default;
};

// The surface keeps this far from the visible frame's left, right and bottom.
inline constexpr double edgeMargin = 8;
// The panel's top reaches this far above the bar's bottom edge.
inline constexpr double menuBarOverlap = 2;
// At least this much surface fits below the top; also the smallest maximum height.
inline constexpr double minRoom = 120;
// A status-item click counts as one on a screen's bar within this distance of its top.
inline constexpr double menuBarClickBand = 80;

struct ScreenQuery {
    bool panelVisible = false;
    std::optional<ScreenBounds> panelScreen;
    std::optional<ScreenBounds> menuWindowScreen;
    double anchorMidX = 0;
    std::optional<QPointF> mouseLocation;
    bool fromStatusItemClick = false;
    std::vector<ScreenBounds> screens;
    std::optional<ScreenBounds> fallback;
    // The status item sits in a bar at the bottom of its screen: the click band is that
    // screen's bottom.
    bool fromBottom = false;
};

// The screen the panel opens on: its own while it shows, the clicked bar's screen, the status
// item's, the one spanning the anchor, or the fallback.
std::optional<ScreenBounds> resolveScreen(const ScreenQuery& query);

struct LayoutInput {
    double anchorMidX = 0;
    // The frame of the bar that holds the status item.
    QRectF menuWindowFrame;
    std::optional<QPointF> mouseLocation;
    bool fromStatusItemClick = false;
    bool panelVisible = false;
    QRectF currentPanelFrame;
    double currentCaretX = 0;
    double height = 0;
    double panelWidth = 0;
    double sideInset = 0;
    double topInset = 0;
    double bottomInset = 0; // the window's room below the surface (its shadow)
    double caretMargin = 0;
    std::optional<ScreenBounds> screen;
    std::optional<ScreenBounds> menuWindowScreen;
    // The bar is at the bottom of the screen: the panel rises from it, mirroring every rule.
    bool fromBottom = false;
};

// The window frame hanging from the bar, centred under the anchor (kept in place while it shows
// and the caret can still move within it), clamped so the surface stays inside the screen.
Result layout(const LayoutInput& input);

} // namespace MenuPlacement
