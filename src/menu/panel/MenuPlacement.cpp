/*
 * Computes the panel's screen and window frame purely from the values passed in. resolveScreen()
 * picks a screen, which layout() can take as its input to place and clamp the window. Both are
 * written for a bar at the top with y growing upward. For a bar at the bottom, each flips its
 * vertical inputs, calls itself with fromBottom cleared, and flips the answer back.
 */
#include "menu/panel/MenuPlacement.h"

#include "ui/ScreenRect.h"

#include <algorithm>

namespace MenuPlacement {

using namespace ScreenRect;

namespace {

std::optional<ScreenBounds> flipped(const std::optional<ScreenBounds>& s) {
    if (!s)
        return s;
    return ScreenBounds{ScreenRect::flipped(s->frame), ScreenRect::flipped(s->visibleFrame)};
}

std::optional<QPointF> flipped(const std::optional<QPointF>& p) {
    return p ? std::optional(ScreenRect::flipped(*p)) : std::nullopt;
}

} // namespace

std::optional<ScreenBounds> resolveScreen(const ScreenQuery& query) {
    if (query.fromBottom) {
        ScreenQuery mirror = query;
        // Clearing the flag ends the recursion after one level; anchorMidX is horizontal and goes
        // through unchanged.
        mirror.fromBottom = false;
        mirror.panelScreen = flipped(query.panelScreen);
        mirror.menuWindowScreen = flipped(query.menuWindowScreen);
        mirror.mouseLocation = flipped(query.mouseLocation);
        mirror.fallback = flipped(query.fallback);
        for (ScreenBounds& s : mirror.screens)
            s = *flipped(std::optional(s));
        return flipped(resolveScreen(mirror));
    }
    const ScreenQuery& q = query;
    // A panel already showing stays on its screen, even when the click came from another one.
    if (q.panelVisible && q.panelScreen)
        return q.panelScreen;
    // With a screen top at 900, a click at y 830 is 70 below it and selects that screen; one at
    // 810 is 90 below, outside the band of 80.
    if (q.fromStatusItemClick && q.mouseLocation) {
        const auto under = std::find_if(q.screens.begin(), q.screens.end(), [&](const auto& s) {
            return contains(s.frame, *q.mouseLocation);
        });
        // Only the first screen under the pointer is asked; a click below its bar band falls
        // through to the status item's own screen.
        if (under != q.screens.end() &&
            maxY(under->frame) - q.mouseLocation->y() <= menuBarClickBand)
            return *under;
    }
    if (q.menuWindowScreen)
        return q.menuWindowScreen;
    // Both edges count as inside, so an anchor on the border of two screens takes the one listed
    // first.
    for (const ScreenBounds& s : q.screens)
        if (minX(s.frame) <= q.anchorMidX && q.anchorMidX <= maxX(s.frame))
            return s;
    return q.fallback;
}

Result layout(const LayoutInput& in) {
    if (in.fromBottom) {
        LayoutInput mirror = in;
        mirror.fromBottom = false;
        mirror.menuWindowFrame = ScreenRect::flipped(in.menuWindowFrame);
        mirror.mouseLocation = flipped(in.mouseLocation);
        mirror.currentPanelFrame = ScreenRect::flipped(in.currentPanelFrame);
        mirror.screen = flipped(in.screen);
        mirror.menuWindowScreen = flipped(in.menuWindowScreen);
        Result result = layout(mirror);
        // Only the frame needs flipping back: caretX is horizontal and maxHeight is a length.
        result.frame = ScreenRect::flipped(result.frame);
        return result;
    }
    const double windowWidth = in.panelWidth + 2 * in.sideInset;
    // An unknown screen counts as the same one. When this is false both screens are therefore set,
    // which the branch reading in.screen below relies on.
    const bool sameScreen =
        !in.screen || !in.menuWindowScreen || *in.screen == *in.menuWindowScreen;
    const bool shows = in.panelVisible && in.currentPanelFrame.height() > 0;
    double anchor = in.anchorMidX;
    double top = 0;
    bool keep = false;
    if (!shows && sameScreen) {
        top = minY(in.menuWindowFrame) + menuBarOverlap;
    } else if (!shows) {
        const QRectF& frame = in.screen->frame;
        const QRectF& visible = in.screen->visibleFrame;
        // The click was on this screen's bar: the panel centres under the pointer.
        if (in.fromStatusItemClick && in.mouseLocation && contains(frame, *in.mouseLocation))
            anchor = in.mouseLocation->x();
        // A visible frame that ends below the screen's top already leaves out the bar. Otherwise
        // the status item's bar height is taken off: with both tops at 900 and a bar of 24, top is
        // 876, then 878 with the overlap.
        top = maxY(visible) < maxY(frame)
                  ? maxY(visible)
                  : maxY(frame) - std::max(in.menuWindowFrame.height(), 0.0);
        top += menuBarOverlap;
    } else {
        top = maxY(in.currentPanelFrame);
        // The bar's frame is no guide when it has no height, lies above or below the screen, or
        // belongs to another screen. The showing panel then keeps its x and caret.
        keep = in.menuWindowFrame.height() <= 0 ||
               (in.screen && (minY(in.menuWindowFrame) >= maxY(in.screen->frame) - 1 ||
                              !sameScreen || maxY(in.menuWindowFrame) <= minY(in.screen->frame)));
    }

    if (in.screen) {
        const QRectF& visible = in.screen->visibleFrame;
        const double topLimit = std::min(maxY(visible) + menuBarOverlap, maxY(in.screen->frame));
        // The lower bound is itself capped by topLimit, so on a very short screen the top limit
        // wins.
        const double lowest =
            std::min(minY(visible) + in.topInset + edgeMargin + minRoom, topLimit);
        top = std::min(std::max(top, lowest), topLimit);
    }

    double x = 0;
    if (keep) {
        x = in.currentPanelFrame.x();
    } else {
        x = anchor - windowWidth / 2;
        if (shows) {
            // A caret that can move within the present surface keeps the window still.
            const double onSurface = anchor - in.currentPanelFrame.x() - in.sideInset;
            // With a panel 312 wide and a margin of 20, an anchor 20 to 292 into the surface moves
            // only the caret.
            if (in.caretMargin <= onSurface && onSurface <= in.panelWidth - in.caretMargin)
                x = in.currentPanelFrame.x();
        }
    }

    std::optional<double> maxHeight;
    if (in.screen) {
        const QRectF& visible = in.screen->visibleFrame;
        // The limits apply to the surface, so the side insets may pass the margin. For a visible
        // width of 0 to 1000, a panel of 312 and insets of 28, x stays within -20 to 652. The left
        // limit is applied last and wins if both cannot hold.
        x = std::max(std::min(x, maxX(visible) - edgeMargin - in.panelWidth - in.sideInset),
                     minX(visible) + edgeMargin - in.sideInset);
        maxHeight = std::max(minRoom, top - in.topInset - minY(visible) -
                                          std::max(edgeMargin, in.bottomInset));
    }

    Result result;
    result.frame = QRectF(x, top - in.height, windowWidth, in.height);
    // Taken from the clamped x, so the caret still points at the anchor: in that example an anchor
    // at 950 gives x 652 and caretX 270.
    result.caretX = keep ? in.currentCaretX : anchor - x - in.sideInset;
    result.maxHeight = maxHeight;
    return result;
}

} // namespace MenuPlacement
