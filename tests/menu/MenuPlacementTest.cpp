#include "menu/panel/MenuPlacement.h"

#include <gtest/gtest.h>

namespace {

using MenuPlacement::Result;
using MenuPlacement::ScreenBounds;

// A laptop screen with a 24-point bar on top, and a larger screen to its right whose bar
// reserves 25 points.
const ScreenBounds laptop{{0, 0, 1440, 900}, {0, 0, 1440, 876}};
const ScreenBounds wide{{1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}};
const QRectF laptopBar(0, 876, 1440, 24);

MenuPlacement::LayoutInput opening(double anchor, std::optional<ScreenBounds> screen = laptop) {
    MenuPlacement::LayoutInput in;
    in.anchorMidX = anchor;
    in.menuWindowFrame = laptopBar;
    in.mouseLocation = QPointF(anchor, 890);
    in.fromStatusItemClick = true;
    in.height = 400;
    in.panelWidth = 312;
    in.sideInset = 28;
    in.topInset = 0;
    in.caretMargin = 30;
    in.screen = screen;
    in.menuWindowScreen = laptop;
    return in;
}

MenuPlacement::LayoutInput showing(double anchor, QRectF current, double caret) {
    MenuPlacement::LayoutInput in = opening(anchor);
    in.panelVisible = true;
    in.currentPanelFrame = current;
    in.currentCaretX = caret;
    return in;
}

TEST(MenuPlacement, Layout) {
    const struct {
        const char* name;
        MenuPlacement::LayoutInput input;
        Result expected;
    } cases[] = {
        // Hangs 2 points into the bar, centred under the anchor, then kept 8 points inside.
        {"under the anchor", opening(700), {{516, 478, 368, 400}, 156, 870}},
        {"clamped at the right edge", opening(1330), {{1092, 478, 368, 400}, 210, 870}},
        {"no screen", opening(1330, std::nullopt), {{1146, 478, 368, 400}, 156, std::nullopt}},
        // An anchor 40 points into the shown surface only moves the caret; at 20 the window
        // centres again.
        {"caret moves within",
         showing(568, {500, 478, 368, 400}, 156),
         {{500, 478, 368, 400}, 40, 870}},
        {"recentres near the end",
         showing(548, {500, 478, 368, 400}, 156),
         {{364, 478, 368, 400}, 156, 870}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuPlacement::layout(c.input), c.expected) << c.name;
}

TEST(MenuPlacement, OtherScreens) {
    // Opened from a click on the wide screen's bar: centred under the pointer, below its bar.
    MenuPlacement::LayoutInput clicked = opening(1330, wide);
    clicked.mouseLocation = QPointF(2000, 1070);
    EXPECT_EQ(MenuPlacement::layout(clicked), (Result{{1816, 657, 368, 400}, 156, 1049}));

    // Without a reserved bar the top lies the status item's bar height below the screen top.
    clicked.screen = ScreenBounds{wide.frame, wide.frame};
    EXPECT_EQ(MenuPlacement::layout(clicked).frame, QRectF(1816, 658, 368, 400));

    // Showing on another screen than the status item: position and caret stay, only clamped.
    MenuPlacement::LayoutInput shown = showing(1330, {2000, 600, 368, 400}, 77);
    shown.screen = wide;
    EXPECT_EQ(MenuPlacement::layout(shown), (Result{{2000, 600, 368, 400}, 77, 992}));
    shown.currentPanelFrame = QRectF(3100, 700, 368, 400);
    EXPECT_EQ(MenuPlacement::layout(shown).frame, QRectF(3012, 657, 368, 400));
}

TEST(MenuPlacement, CrampedScreens) {
    // A very short screen: the top stays at least 128 above the visible bottom unless that
    // is above the top limit, and the height limit never drops below 120.
    const ScreenBounds shortScreen{{0, 0, 800, 100}, {0, 0, 800, 90}};
    MenuPlacement::LayoutInput low = opening(400, shortScreen);
    low.menuWindowFrame = QRectF(370, 90, 60, 10);
    low.menuWindowScreen = shortScreen;
    low.height = 60;
    EXPECT_EQ(MenuPlacement::layout(low), (Result{{216, 32, 368, 60}, 156, 120}));
    const ScreenBounds tall{{0, 0, 800, 1000}, {0, 0, 800, 1000}};
    low.screen = low.menuWindowScreen = tall;
    low.menuWindowFrame = QRectF(370, 50, 60, 10);
    EXPECT_EQ(MenuPlacement::layout(low).frame.y() + 60, 128);

    // Narrower than the surface plus two margins: the left bound wins.
    const ScreenBounds narrow{{0, 0, 300, 600}, {0, 0, 300, 600}};
    MenuPlacement::LayoutInput tight = opening(150, narrow);
    tight.menuWindowScreen = narrow;
    EXPECT_EQ(MenuPlacement::layout(tight).frame.x(), -20);
}

TEST(MenuPlacement, RisingFromABottomTray) {
    // A 36-point tray at the bottom: the window's bottom edge sits 2 points into the tray and
    // the surface may grow up to 8 points below the screen's top.
    const ScreenBounds screen{{0, 0, 1440, 900}, {0, 36, 1440, 864}};
    MenuPlacement::LayoutInput in = opening(1330, screen);
    in.menuWindowScreen = screen;
    in.menuWindowFrame = QRectF(1300, 0, 60, 36);
    in.mouseLocation = QPointF(1330, 10);
    in.fromBottom = true;
    EXPECT_EQ(MenuPlacement::layout(in), (Result{{1092, 34, 368, 400}, 210, 858}));

    MenuPlacement::ScreenQuery q;
    q.fromStatusItemClick = true;
    q.fromBottom = true;
    q.mouseLocation = QPointF(1330, 79);
    q.screens = {screen};
    EXPECT_EQ(MenuPlacement::resolveScreen(q), screen);
}

TEST(MenuPlacement, ResolveScreen) {
    MenuPlacement::ScreenQuery base;
    base.screens = {laptop, wide};
    base.fallback = laptop;
    base.anchorMidX = 2000;
    base.fromStatusItemClick = true;

    auto with = [&](auto change) {
        MenuPlacement::ScreenQuery q = base;
        change(q);
        return MenuPlacement::resolveScreen(q);
    };
    // An open panel never jumps screens.
    EXPECT_EQ(with([](auto& q) {
                  q.panelVisible = true;
                  q.panelScreen = laptop;
                  q.mouseLocation = QPointF(2000, 1070);
              }),
              laptop);
    // A click within 80 points of a screen's top picks it; 81 points down does not.
    EXPECT_EQ(with([](auto& q) {
                  q.mouseLocation = QPointF(2000, 1000);
                  q.menuWindowScreen = laptop;
              }),
              wide);
    EXPECT_EQ(with([](auto& q) {
                  q.mouseLocation = QPointF(2000, 999);
                  q.menuWindowScreen = laptop;
              }),
              laptop);
    // Then the screen spanning the anchor (both ends count), then the fallback.
    EXPECT_EQ(with([](auto& q) { q.anchorMidX = 1440; }), laptop);
    EXPECT_EQ(with([](auto&) {}), wide);
    EXPECT_EQ(with([](auto& q) {
                  q.anchorMidX = 9000;
                  q.fallback.reset();
              }),
              std::nullopt);
}

} // namespace
