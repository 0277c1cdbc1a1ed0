#include "menu/usage/PillRowFit.h"

#include <gtest/gtest.h>

namespace {

// Six pills (one of them the calendar icon) of the panel's row: they keep 7 on each side while
// there is room, narrow by whole points as the row crowds, and never below 3.
TEST(PillRowFit, PillsNarrowTheirPaddingBeforeTheGroupingElides) {
    const std::vector<PillRowFit::Pill> pills = {{30}, {28}, {36}, {40}, {44}, {0, true}};
    // Drawn content: 4 + 5 × 2 + 178 + 13 = 205; the button adds its name and 35.
    const struct {
        double grouping;
        double row;
        double padding;
    } cases[] = {
        {30, 400, 7}, // (400 - 8 - 65 - 205) / 12 = 10.2
        {30, 350, 6}, // 72 / 12
        {30, 330, 4}, // 4.3
        {60, 312, 3}, // below 3
        {30, 0, 3},   // no room at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(PillRowFit::padding(pills, c.grouping, c.row), c.padding)
            << c.grouping << " in " << c.row;
    EXPECT_EQ(PillRowFit::padding({}, 0, 312), 7) << "no pills";
}

} // namespace
