#include "ui/SelectorPlacement.h"
#include "ui/SideCardPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(ChildPlacement, SelectorsAndSideCards) {
    const QRectF screen(0, 0, 1440, 876);
    // Left- or right-aligned 5 points below the anchor.
    EXPECT_EQ(SelectorPlacement::frame({600, 500, 80, 20}, screen, {200, 150}, true),
              QRectF(600, 345, 200, 150));
    EXPECT_EQ(SelectorPlacement::frame({600, 500, 80, 20}, screen, {200, 150}, false),
              QRectF(480, 345, 200, 150));
    // Near the bottom the list is pushed up over its anchor, 8 points above the bottom.
    EXPECT_EQ(SelectorPlacement::frame({100, 20, 80, 20}, screen, {200, 150}, true),
              QRectF(100, 8, 200, 150));
    // Too narrow for both margins: the right bound wins.
    EXPECT_EQ(SelectorPlacement::frame({10, 300, 80, 20}, {0, 0, 300, 600}, {310, 100}, true).x(),
              -18);

    // A card beside a panel that hugs the right edge goes left, top level with its row.
    const QRectF parent(1120, 300, 312, 500);
    EXPECT_EQ(SideCardPlacement::frame({1120, 600, 312, 30}, parent, screen, {245, 200}, false),
              QRectF(872, 430, 245, 200));
    EXPECT_EQ(SideCardPlacement::frame({500, 600, 312, 30}, {500, 300, 312, 500}, screen,
                                       {245, 200}, false)
                  .x(),
              815);
    // prefersLeading with room on the left goes left.
    EXPECT_EQ(SideCardPlacement::frame({500, 600, 312, 30}, {500, 300, 312, 500}, screen,
                                       {245, 200}, true)
                  .x(),
              252);
    // Taller than the screen: its top 8 points under the screen's top (the frame is bottom-left),
    // its height the screen's less both margins.
    EXPECT_EQ(SideCardPlacement::frame({1120, 600, 312, 30}, parent, screen, {245, 1000}, false),
              QRectF(872, 8, 245, 860));
    // No room either side: over the parent, inside the margins.
    EXPECT_EQ(SideCardPlacement::frame({150, 600, 312, 30}, {150, 100, 312, 600}, {0, 0, 600, 800},
                                       {300, 200}, false),
              QRectF(8, 430, 300, 200));
}

} // namespace
