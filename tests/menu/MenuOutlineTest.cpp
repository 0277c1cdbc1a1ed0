#include "menu/panel/MenuOutline.h"

#include "ui/LoadingBar.h"
#include "ui/Spring.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuOutline, CaretTipKeepsClearOfTheCorners) {
    const QRectF rect(0, 0, 312, 300);
    const struct {
        double caretX;
        double tip;
    } cases[] = {{0, 28}, {156, 156}, {400, 284}, {28, 28}, {284, 284}};
    for (const auto& c : cases) {
        EXPECT_EQ(MenuOutline::tipX(rect, c.caretX), c.tip) << c.caretX;
        // The drawn tip is the outline's topmost point, just below the rectangle's top.
        const QPainterPath path = MenuOutline::path(rect, c.caretX);
        EXPECT_NEAR(path.boundingRect().top(), 0.75, 0.01);
        EXPECT_TRUE(path.contains(QPointF(c.tip, 3))) << c.caretX;
        EXPECT_FALSE(path.contains(QPointF(c.tip - 12, 3))) << c.caretX;
    }
    // A body narrower than 56 points: the upper bound wins.
    EXPECT_EQ(MenuOutline::tipX(QRectF(10, 0, 40, 100), 0), 22);
}

TEST(MenuOutline, ShortRectStillDrawsAFullBody) {
    // 9 points of caret strip over a body of at least 32 points, below the rect if need be.
    const QRectF bounds = MenuOutline::path(QRectF(0, 0, 312, 20), 156).boundingRect();
    EXPECT_DOUBLE_EQ(bounds.bottom(), 41);
    EXPECT_DOUBLE_EQ(bounds.width(), 312);
    EXPECT_DOUBLE_EQ(MenuOutline::path(QRectF(0, 0, 312, 300), 156).boundingRect().bottom(), 300);
}

TEST(MenuMotion, SpringsAndShimmer) {
    EXPECT_NEAR(Spring::panel().dampingFraction(), 0.86, 1e-9);
    EXPECT_NEAR(Spring::panel().stiffness, 385.5, 0.1);
    EXPECT_NEAR(Spring::thumb().dampingFraction(), 0.908, 0.001);
    for (const Spring* s : {&Spring::panel(), &Spring::thumb()}) {
        // Released from rest, it overshoots a little and settles within its duration.
        EXPECT_DOUBLE_EQ(s->remaining(0), 1);
        EXPECT_LT(std::abs(s->remaining(s->settlingDuration())), 0.001);
    }
    EXPECT_NEAR(Spring::panelEasing().valueForProgress(1), 1, 0.001);
    EXPECT_NEAR(Spring::thumbEasing().valueForProgress(0), 0, 1e-9);

    // The shimmer: 0.08 at the start of each 1.4 s period, 0.16 half way; the phase is the
    // clock's, so two bars agree at any moment.
    EXPECT_NEAR(LoadingBar::opacity(0), 0.08, 1e-9);
    EXPECT_NEAR(LoadingBar::opacity(0.7), 0.16, 1e-9);
    EXPECT_NEAR(LoadingBar::opacity(1.4 * 1000), 0.08, 1e-9);
    EXPECT_NEAR(LoadingBar::opacity(0.35), 0.12, 1e-9);
}

} // namespace
