#include "support/TestEnvironment.h"
#include "usage/RefreshSchedule.h"

#include <gtest/gtest.h>

namespace {

// Its own program: the speed is read once per process, on first use.
TEST(RefreshSpeed, VariableDividesEveryIntervalButTheProblemOne) {
    TestEnvironment::setEnv("PELM_CORVANE_REFRESH_SPEED", "10");
    EXPECT_EQ(RefreshSchedule::speed(), 10);
    EXPECT_EQ(RefreshSchedule::open(), 6);
    EXPECT_EQ(RefreshSchedule::closed(), 30);
    EXPECT_EQ(RefreshSchedule::maxBackoff(), 180);
    EXPECT_EQ(RefreshSchedule::aiSpend(), 60);
    EXPECT_EQ(RefreshSchedule::slowData(), 30);
    EXPECT_EQ(RefreshSchedule::backgroundRefresh(), 90);
    EXPECT_EQ(RefreshSchedule::interval(false, false, 7), 180);
    EXPECT_EQ(RefreshSchedule::interval(true, true, 0), 5);
    // Later changes of the variable do not count.
    TestEnvironment::setEnv("PELM_CORVANE_REFRESH_SPEED", "2");
    EXPECT_EQ(RefreshSchedule::open(), 6);
}

} // namespace
