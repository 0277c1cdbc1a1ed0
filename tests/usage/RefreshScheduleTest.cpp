/*
 * Pins down the refresh intervals: the base values, how they grow with the failure count, and how
 * a speed factor shortens them.
 */
#include "usage/RefreshSchedule.h"

#include <gtest/gtest.h>

namespace {

TEST(RefreshSchedule, SpeedIsAStrictNumberOfAtLeastOne) {
    EXPECT_EQ(RefreshSchedule::speedFrom(std::nullopt), 1);
    EXPECT_EQ(RefreshSchedule::speedFrom("10"), 10);
    EXPECT_EQ(RefreshSchedule::speedFrom("2.5"), 2.5);
    EXPECT_EQ(RefreshSchedule::speedFrom("1"), 1);
    // Values below 1 and text with spaces or trailing characters all fall back to 1, so the
    // variable can never slow refreshing down.
    for (const char* text : {"0.5", "0", "-3", "nan", "NaN", "", " 10", "10x", "10 "})
        EXPECT_EQ(RefreshSchedule::speedFrom(text), 1) << text;
}

TEST(RefreshSchedule, IntervalsBackOffAndCap) {
    using RefreshSchedule::interval;
    // The index is the failure count. Each failure doubles the interval up to a cap: closed would
    // reach 2400 after three, but stops at 1800.
    const double open[] = {60, 120, 240, 480, 960, 960, 960};
    const double closed[] = {300, 600, 1200, 1800, 1800};
    for (int failures = 0; failures < 7; ++failures)
        EXPECT_EQ(interval(true, false, failures, 1), open[failures]) << failures;
    for (int failures = 0; failures < 5; ++failures)
        EXPECT_EQ(interval(false, false, failures, 1), closed[failures]) << failures;
    EXPECT_EQ(interval(false, false, 7, 1), 1800);
    EXPECT_EQ(interval(true, false, -2, 1), 60);
    EXPECT_EQ(interval(true, true, 3, 1), 5);
    EXPECT_EQ(interval(true, true, 3, 10), 5);
    // The cap is divided by the speed too: 1800 / 10 = 180.
    EXPECT_EQ(interval(false, false, 4, 10), 180);
}

TEST(RefreshSchedule, DefaultSpeedConstants) {
    // The test environment leaves PELM_CORVANE_REFRESH_SPEED unset.
    EXPECT_EQ(RefreshSchedule::open(), 60);
    EXPECT_EQ(RefreshSchedule::closed(), 300);
    EXPECT_EQ(RefreshSchedule::aiSpend(), 600);
    EXPECT_EQ(RefreshSchedule::endedAISpend(), 3600);
    EXPECT_EQ(RefreshSchedule::usageAge(true), 60);
    EXPECT_EQ(RefreshSchedule::usageAge(false), 300);
    EXPECT_FALSE(RefreshSchedule::shouldRefreshOnOpen(60));
    // An age of exactly 60 is still fresh enough.
    EXPECT_TRUE(RefreshSchedule::shouldRefreshOnOpen(60.001));
}

} // namespace
