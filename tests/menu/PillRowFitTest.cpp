#include "menu/usage/PillRowFit.h"

#include <gtest/gtest.h>

namespace {

// Six pills (one of them the calendar icon) of the panel's row: they keep 7 on each side while
// there is room and narrow by whole points as the row crowds, down to 2; past that the button
// takes a row of its own and the pills have theirs to themselves.
TEST(PillRowFit, PillsNarrowTheirPaddingBeforeTheButtonTakesARowOfItsOwn) {
    const std::vector<PillRowFit::Pill> pills = {{30}, {28}, {36}, {40}, {44}, {0, true}};
    // Drawn content: 4 + 5 × 2 + 178 + 13 = 205; the button adds its name, 35 and 8 clear.
    const struct {
        double grouping;
        double row;
        double padding;
        bool wraps;
    } cases[] = {
        {30, 400, 7, false}, // (400 - 73 - 205) / 12 = 10.2
        {30, 350, 6, false}, // 72 / 12
        {30, 330, 4, false}, // 4.3
        {30, 302, 2, false}, // 2.0: the narrowest, beside the button
        {60, 312, 7, true},  // (312 - 205) / 12 = 8.9 on a row of their own
        {60, 260, 4, true},  // 4.6
        {30, 0, 2, true},    // no room at all
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PillRowFit::wraps(pills, c.grouping, c.row), c.wraps)
            << c.grouping << " in " << c.row;
        EXPECT_EQ(PillRowFit::padding(pills, c.grouping, c.row), c.padding)
            << c.grouping << " in " << c.row;
    }
    EXPECT_EQ(PillRowFit::padding({}, 0, 312), 7) << "no pills";
}

} // namespace
