/*
 * Checks how the place reported for the status item becomes an anchor: the item's rectangle, the
 * bar it belongs to, and whether the bar is at the bottom. The bar of a click is worked out from
 * the difference between a screen's full and available areas.
 */
#include "menu/panel/StatusAnchor.h"

#include <gtest/gtest.h>

namespace {

// A primary screen with a 28-pixel panel on top, and a second one to its right with a
// 40-pixel panel at the bottom.
const std::vector<StatusAnchor::Screen> screens{
    {{0, 0, 1920, 1080}, {0, 28, 1920, 1052}},
    {{1920, 0, 1280, 1024}, {1920, 0, 1280, 984}},
};

// The click at y 1000 lies below the second screen's available area, which ends at 984, so the bar
// is the remaining 40 pixels. A reported point at the origin is treated like no report, although
// it lies inside the top panel.
TEST(StatusAnchor, FromWhatTheItemReports) {
    const struct {
        const char* name;
        std::optional<QRect> reported;
        StatusAnchor expected;
    } cases[] = {
        {"the strip is its own bar",
         QRect(1800, 0, 120, 24),
         {{1800, 0, 120, 24}, {1800, 0, 120, 24}, false}},
        {"a tray click in the top panel",
         QRect(1700, 10, 1, 1),
         {{1700, 10, 1, 1}, {0, 0, 1920, 28}, false}},
        {"a tray click in a bottom panel rises",
         QRect(3000, 1000, 1, 1),
         {{3000, 1000, 1, 1}, {1920, 984, 1280, 40}, true}},
        {"outside any panel the point is the bar",
         QRect(900, 300, 1, 1),
         {{900, 300, 1, 1}, {900, 300, 1, 1}, false}},
        {"no anchor: the top right of the primary screen",
         std::nullopt,
         {{1919, 0, 1, 28}, {0, 0, 1920, 28}, false}},
        {"a host that does not know",
         QRect(0, 0, 1, 1),
         {{1919, 0, 1, 28}, {0, 0, 1920, 28}, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusAnchor::from(c.reported, screens), c.expected) << c.name;
}

} // namespace
