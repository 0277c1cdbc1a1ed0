/*
 * Checks the geometry and choices of an effect that shrinks a window, strip by strip, into a point
 * at the menu bar. A route is picked first, either the genie, a scale and fade, or a plain fade
 * with a notice; the remaining helpers measure the display and place the strips. Expectations are
 * plain numbers, so no window has to exist. Here y grows upwards: the item at 958 to 982 touches
 * the top of a display 982 high.
 */
#include "onboarding/flight/Genie.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Genie::Notice;
using Genie::Route;

// Compares the four values separately, so a failure tells which one is off. The default tolerance
// suits expectations rounded to two decimals.
void expectNear(const QRectF& actual, const QRectF& expected, double tolerance = 0.01) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

TEST(Genie, Route) {
    const QRectF display(0, 0, 1512, 982);
    const Genie::ItemScreen plain{display, std::nullopt};
    const Genie::ItemScreen notched{display, Genie::Span{700, 900}};
    const QRectF item(1300, 958, 60, 24);
    struct Case {
        std::optional<QRectF> item;
        bool visible;
        std::optional<Genie::ItemScreen> itemScreen;
        std::optional<QRectF> screen;
        bool reduceMotion;
        Route route;
    };
    // The last row sets reduceMotion too, yet expects the other display notice: that check
    // outranks the choice of scaleAndFade. The housing spans 700 to 900, so an item starting at
    // 890 overlaps it by 10.
    const Case cases[] = {
        {item, true, plain, display, false, Route::genie()},
        {item, true, plain, display, true, Route::scaleAndFade()},
        {std::nullopt, true, plain, display, false, Route::fade(Notice::hidden)},
        {item, false, plain, display, false, Route::fade(Notice::hidden)},
        {item, true, std::nullopt, display, false, Route::fade(Notice::hidden)},
        {QRectF(1300, 958, 0, 24), true, plain, display, false, Route::fade(Notice::hidden)},
        // Touching the camera housing is not hidden; overlapping it is.
        {QRectF(900, 958, 30, 24), true, notched, display, false, Route::genie()},
        {QRectF(890, 958, 30, 24), true, notched, display, false, Route::fade(Notice::hidden)},
        {item, true, plain, std::nullopt, false, Route::fade(Notice::otherDisplay)},
        {item, true, plain, QRectF(-1920, 0, 1920, 1080), true, Route::fade(Notice::otherDisplay)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Genie::route(c.item, c.visible, c.itemScreen, c.screen, c.reduceMotion), c.route)
            << Genie::describe(c.item).toStdString() << " "
            << Genie::describe(c.route).toStdString();
    // Equality must include the notice, or the table could not tell one fade from the other.
    EXPECT_FALSE(Route::fade(Notice::hidden) == Route::fade(Notice::otherDisplay));
}

TEST(Genie, NotchAndMenuBar) {
    EXPECT_EQ(Genie::notch(QRectF(0, 950, 700, 32), QRectF(900, 950, 612, 32)),
              (Genie::Span{700, 900}));
    EXPECT_EQ(Genie::notch(std::nullopt, QRectF(900, 950, 612, 32)), std::nullopt);
    EXPECT_EQ(Genie::notch(QRectF(0, 950, 0, 32), QRectF(900, 950, 612, 32)), std::nullopt);
    // The left area ends at 900, just where the right one starts, so there is no gap to report.
    EXPECT_EQ(Genie::notch(QRectF(0, 950, 900, 32), QRectF(900, 950, 612, 32)), std::nullopt);
    // 1117 - 38 = 1079; with 0 as the last value, 24 is taken off instead, giving 1093.
    EXPECT_EQ(Genie::menuBarBottom(1117, 24, 38), 1079);
    EXPECT_EQ(Genie::menuBarBottom(1117, 24, 0), 1093);
    // The target is a point: x is the item's middle, 1300 + 60 / 2, and y stays at the menu bar's
    // bottom even for an item placed higher.
    EXPECT_EQ(Genie::destination(QRectF(1300, 1093, 60, 24), 1093), QRectF(1330, 1093, 0, 0));
    EXPECT_EQ(Genie::destination(QRectF(1300, 1100, 60, 24), 1093), QRectF(1330, 1093, 0, 0));
}

TEST(Genie, Strips) {
    // One strip per 2 points, rounded up and kept within 40 to 300: 80.4 / 2 = 40.2 gives 41,
    // while 50 would give 25 and is raised to 40.
    for (const auto& [height, count] : std::vector<std::pair<double, int>>{
             {50, 40}, {80.4, 41}, {560, 280}, {600, 300}, {700, 300}})
        EXPECT_EQ(Genie::stripCount(height), count) << height;
    // The first argument is the strip's place from 0 to 1. Strips near 0 run ahead of the overall
    // progress and those near 1 lag, so at 0.42 the last has not moved.
    EXPECT_NEAR(Genie::localProgress(0.0, 0.5), 0.862, 0.001);
    EXPECT_DOUBLE_EQ(Genie::localProgress(0.5, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(Genie::localProgress(1.0, 0.42), 0);
    EXPECT_EQ(Genie::localProgress(0.3, 1.2), 1);
    EXPECT_EQ(Genie::localProgress(0.3, -0.1), 0);

    const QRectF window(100, 100, 680, 560);
    const QRectF target(500, 900, 0, 0);
    EXPECT_EQ(Genie::frame(0, 280, 0, window, target), Genie::stripRect(0, 280, window));
    // Strips count down from the largest y: the last of 280 lies at the window's y of 100 and is
    // 560 / 280 = 2 high.
    EXPECT_EQ(Genie::frame(279, 280, 0, window, target), QRectF(100, 100, 680, 2));
    for (int strip : {0, 140, 279})
        expectNear(Genie::frame(strip, 280, 1, window, target), target, 1e-9);
    expectNear(Genie::frame(0, 280, 0.5, window, target), QRectF(471.46, 811.65, 48.51, 2.11));
    expectNear(Genie::frame(279, 280, 0.5, window, target), QRectF(102.80, 102.10, 675.24, 2.11));

    const QRectF at(0, 0, 0, 0);
    // A smoothstep over 56 points: 14 / 56 = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, and
    // past 56 it stays at 1.
    for (const auto& [distance, opacity] : std::vector<std::pair<double, double>>{
             {0, 0}, {14, 0.15625}, {28, 0.5}, {56, 1}, {100, 1}})
        EXPECT_NEAR(Genie::opacity(QRectF(distance, 0, 0, 0), at), opacity, 1e-12) << distance;
}

} // namespace
