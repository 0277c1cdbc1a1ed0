/*
 * Checks how an action row's settings decide what it draws and how much room it takes. Each table
 * case fills a new model's fields directly, then compares six derived values, with no view or
 * event loop involved.
 */
#include "menu/panel/ActionRowModel.h"

#include <gtest/gtest.h>

namespace {

using Glyph = ActionRowModel::Glyph;
using End = ActionRowModel::EndItem;

TEST(ActionRowModel, Rules) {
    // Cases are filled by position, so a new column must go in at the same place in each of them;
    // neighbouring bools swap without a compile error.
    const struct {
        const char* name;
        bool icon;
        const char* symbol;
        const char* subtitle;
        const char* trailing;
        bool loading, wide, compact;
        // With -1 the padding follows the row's style, 9 normally and 5 when compact; 0 is a real
        // inset and turns the compact 5 into 0.
        double inset;
        Glyph glyph;
        End end;
        bool baseline;
        double font, padding, expansion;
    } cases[] = {
        {"sign in", false, "person.crop.circle", "Agents keep routing while signed out.", "", true,
         true, false, -1, Glyph::symbol, End::spinner, true, 13, 9, 9},
        {"connectors: the icon wins", true, "gearshape", "", "", false, true, false, -1,
         Glyph::icon, End::none, false, 13, 9, 9},
        {"trailing text until loading", false, "", "", "3 new", false, false, false, -1,
         Glyph::none, End::trailing, false, 13, 9, 0},
        {"the spinner replaces it", false, "", "", "3 new", true, false, false, -1, Glyph::none,
         End::spinner, false, 13, 9, 0},
        {"compact", false, "power", "", "", false, false, true, -1, Glyph::symbol, End::none, false,
         11, 5, 0},
        {"an inset of 0 hugs the content", false, "power", "", "", false, false, true, 0,
         Glyph::symbol, End::none, false, 11, 0, 0},
    };
    for (const auto& c : cases) {
        // A new row per case keeps one case's settings out of the next.
        ActionRowModel row;
        row.hasIcon_ = c.icon;
        row.symbol_ = c.symbol;
        row.subtitle_ = c.subtitle;
        row.trailing_ = c.trailing;
        row.loading_ = c.loading;
        row.wideHover_ = c.wide;
        row.compact_ = c.compact;
        row.verticalInset_ = c.inset;
        EXPECT_EQ(row.glyph(), c.glyph) << c.name;
        EXPECT_EQ(row.endItem(), c.end) << c.name;
        EXPECT_EQ(row.baselineAligned(), c.baseline) << c.name;
        EXPECT_EQ(row.fontSize(), c.font) << c.name;
        EXPECT_EQ(row.verticalPadding(), c.padding) << c.name;
        EXPECT_EQ(row.hoverExpansion(), c.expansion) << c.name;
    }
}

} // namespace
