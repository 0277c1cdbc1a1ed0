#include "support/QtPrinters.h"
#include "ui/PelmFont.h"
#include "ui/ReturnGlyph.h"

#include <gtest/gtest.h>

namespace {

TEST(PelmFont, WeightsPickTheirCut) {
    using Cut = PelmFont::Cut;
    const std::pair<QFont::Weight, Cut> cases[] = {
        {QFont::Thin, Cut::light},       {QFont::Light, Cut::light},
        {QFont::Normal, Cut::regular},   {QFont::Medium, Cut::regular},
        {QFont::DemiBold, Cut::regular}, {QFont::Bold, Cut::bold},
        {QFont::Black, Cut::bold},
    };
    for (const auto& [weight, cut] : cases)
        EXPECT_EQ(PelmFont::cut(weight), cut) << weight;
    EXPECT_DOUBLE_EQ(PelmFont::headingTracking(30), -0.6);
}

TEST(ReturnGlyph, TheArrowInItsBox) {
    const QPainterPath path = ReturnGlyph::path(QRectF(0, 0, 11, 10));
    // The stem from the top down to the rounded corner, the base to the left end, and the
    // arrowhead 3 points up and down from it.
    ASSERT_EQ(path.elementCount(), 9);
    const auto at = [&](int i) {
        return QPointF(path.elementAt(i));
    };
    EXPECT_NEAR(at(0).x(), 10.56, 1e-9);
    EXPECT_NEAR(at(0).y(), 1.2, 1e-9);
    EXPECT_NEAR(at(1).y(), 4.2, 1e-9);
    EXPECT_NEAR(at(4).y(), 6.2, 1e-9);
    EXPECT_NEAR(at(4).x(), 8.56, 1e-9);
    EXPECT_NEAR(at(5).x(), 0.44, 1e-9);
    EXPECT_EQ(at(6), QPointF(0.44 + 3, 6.2 - 3));
    EXPECT_EQ(at(8), QPointF(0.44 + 3, 6.2 + 3));
}

} // namespace
