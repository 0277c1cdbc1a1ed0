/*
 * Checks that text widths are rounded up to whole points, with the default measurer and with a
 * pinned one.
 */
#include "usage/RowLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(RowLayout, FontWidthsAreWholePoints) {
    EXPECT_EQ(RowLayout::measured("", 12, QFont::Medium), 0);
    const double width = RowLayout::measured("$12.34", 10, QFont::Normal);
    EXPECT_GT(width, 0);
    // The width depends on the fonts at hand, so only its wholeness is checked.
    EXPECT_EQ(width, std::ceil(width));
    EXPECT_GE(RowLayout::measured("$12.34 and more", 10, QFont::Normal), width);
}

TEST(RowLayout, PinnedMeasurerIsRoundedUp) {
    // The setter hands back the previous measurer, which must be restored because later tests
    // share it.
    auto previous = RowLayout::setTextMeasurer(
        [](const QString& text, double size, QFont::Weight) { return text.size() * size * 0.52; });
    EXPECT_EQ(RowLayout::measured("abcdef", 10, QFont::Normal), 32);      // 31.2
    EXPECT_EQ(RowLayout::measured("abcdefghij", 6.2, QFont::Normal), 33); // 32.24
    EXPECT_EQ(RowLayout::measured("", 10, QFont::Normal), 0);
    RowLayout::setTextMeasurer(previous);
    EXPECT_EQ(RowLayout::wholePoints(31), 31);
    EXPECT_EQ(RowLayout::wholePoints(31.2), 32);
}

} // namespace
