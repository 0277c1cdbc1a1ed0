#include "workload/WorkloadWindowSizing.h"

#include "workload/WorkloadWindowLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace WorkloadWindowSizing;

TEST(WorkloadWindowSizing, TheFieldsGetWhatTheyWantWithinTheRoom) {
    const double unlimited = room(std::nullopt);
    struct Case {
        double wanted, room, chrome, height;
    } cases[] = {
        {500, unlimited, 380, 340}, // at most 340, then they scroll
        {120, unlimited, 380, 120},
        {500, room(QRectF(0, 0, 1000, 600)), 380, 196}, // 600 - 24 - 380
        {500, 300, 380, 160},                           // never below their least: the page scrolls
        {100, 300, 380, 100},                           // or what they want, when less
        {0, 300, 380, 1},                               // never below 1
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(fieldsTarget(c.wanted, c.room, c.chrome), c.height);
    EXPECT_DOUBLE_EQ(targetHeight(576, 900), 576);
    EXPECT_DOUBLE_EQ(targetHeight(unlimited, 0), 1);
}

TEST(WorkloadWindowSizing, TheEaseFollowsItsCurveFromStartToTarget) {
    // The curve's y where its x is p, found by bisection.
    const auto oracle = [](double p) {
        const auto x = [](double t) {
            return 3 * (1 - t) * (1 - t) * t * 0.32 + t * t * t;
        };
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i)
            (x((lo + hi) / 2) < p ? lo : hi) = (lo + hi) / 2;
        const double t = (lo + hi) / 2;
        return 3 * (1 - t) * (1 - t) * t * 0.72 + 3 * (1 - t) * t * t + t * t * t;
    };
    double last = 0;
    for (double p = 0; p <= 1.0001; p += 0.05) {
        EXPECT_NEAR(eased(p), oracle(p), 1e-4) << p;
        EXPECT_GE(eased(p), last);
        last = eased(p);
    }
    EXPECT_DOUBLE_EQ(eased(0), 0);
    EXPECT_NEAR(eased(1), 1, 1e-9);

    const Ease ease{100, 160, 10.0, 380};
    EXPECT_DOUBLE_EQ(ease.height(10.0), 100);
    EXPECT_GT(ease.height(10.14), 130); // eases out: more than half way at half time
    EXPECT_DOUBLE_EQ(ease.height(10.28), 160);
    EXPECT_DOUBLE_EQ(ease.progress(11), 1);
}

TEST(WorkloadWindowSizing, FitKeepsTheTopAndCentreInsideTheScreen) {
    const QRectF screen(0, 0, 1920, 1080);
    // Growing keeps the top edge and the centre.
    EXPECT_EQ(fit(QRectF(600, 100, 680, 400), 500, 680, screen), QRectF(600, 100, 680, 500));
    // Too low: lifted to 12 above the screen's bottom.
    EXPECT_EQ(fit(QRectF(600, 700, 680, 400), 500, 680, screen), QRectF(600, 568, 680, 500));
    // Taller than the room: the top margin wins.
    EXPECT_EQ(fit(QRectF(600, 700, 680, 400), 1200, 680, screen), QRectF(600, 12, 680, 1200));
    // Within half a point: left alone.
    EXPECT_FALSE(fit(QRectF(600, 100, 680, 500.3), 500, 680, screen));
    // No screen: only the size changes.
    EXPECT_EQ(fit(QRectF(600, 900, 680, 400), 500, 680, std::nullopt), QRectF(600, 900, 680, 500));
}

TEST(WorkloadWindowLayout, TheStrategyChipSitsBetweenTheHarnessAndTheDestinations) {
    using namespace WorkloadWindowLayout;
    EXPECT_EQ(strategyRect, QRectF(226, 0, 210, 58));
    EXPECT_DOUBLE_EQ(strategyRect.center().x(), (harnessRect.right() + destinationRect.left()) / 2);
    EXPECT_DOUBLE_EQ(width - (column + 2 * gutter), 128); // 64 on each side
}

} // namespace
