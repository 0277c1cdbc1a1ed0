#include "charts/ChartSpinner.h"
#include "charts/Haptics.h"
#include "charts/HoverHold.h"
#include "platform/UserDefaults.h"
#include "ui/CursorGate.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartSpinner, AngleFollowsTheClock) {
    EXPECT_DOUBLE_EQ(ChartSpinner::angle(100), 0);
    EXPECT_DOUBLE_EQ(ChartSpinner::angle(100.25), 90);
    // Shown again half a second later, it is half a turn further on.
    EXPECT_DOUBLE_EQ(ChartSpinner::angle(100.75) - ChartSpinner::angle(100.25), 180);
}

struct HapticsTest : ::testing::Test {
    ViewTestEnvironment env;
    std::vector<Haptics::Pattern> played;
    void SetUp() override {
        Haptics::resetForTesting();
        Haptics::setPerformer([this](Haptics::Pattern p) { played.push_back(p); });
    }
    void TearDown() override {
        Haptics::setPerformer({});
        Haptics::resetForTesting();
    }
};

TEST_F(HapticsTest, SwitchDefaultsOnUnlessStoredOff) {
    EXPECT_TRUE(Haptics::enabled());
    Haptics::resetForTesting();
    UserDefaults::standard().setValue(Haptics::enabledKey, QStringLiteral("loud"));
    EXPECT_TRUE(Haptics::enabled());
    Haptics::resetForTesting();
    UserDefaults::standard().setBool(Haptics::enabledKey, false);
    EXPECT_FALSE(Haptics::enabled());
}

TEST_F(HapticsTest, TicksAreThrottledCommitsAreNot) {
    Haptics::snap();
    env.advance(30);
    Haptics::snap(); // 0.03 s after the last tick played
    env.advance(10);
    Haptics::snap(); // 0.04 s
    Haptics::commit();
    EXPECT_EQ(played, (std::vector{Haptics::Pattern::generic, Haptics::Pattern::generic,
                                   Haptics::Pattern::levelChange}));

    // Off: nothing plays and the throttle does not move.
    played.clear();
    Haptics::setEnabled(false);
    env.advance(100);
    Haptics::snap();
    Haptics::commit();
    Haptics::setEnabled(true);
    env.advance(10);
    Haptics::snap();
    EXPECT_EQ(played, std::vector{Haptics::Pattern::generic});
}

TEST(HoverHold, OpensAfterItsSourcesAndHoldsAcrossThem) {
    ViewTestEnvironment env;
    HoverHold hold;
    using S = HoverHold::Source;
    // In and out within 0.08 s: never shows.
    hold.set(S::figure, true);
    env.advance(50);
    hold.set(S::figure, false);
    env.advance(500);
    EXPECT_FALSE(hold.showing());

    hold.set(S::figure, true);
    env.advance(80);
    EXPECT_TRUE(hold.showing());
    // Figure to card: the card's enter comes before the close check is due.
    hold.set(S::figure, false);
    env.advance(100);
    hold.set(S::card, true);
    env.advance(500);
    EXPECT_TRUE(hold.showing());
    hold.set(S::card, false);
    env.advance(149);
    EXPECT_TRUE(hold.showing());
    env.advance(1);
    EXPECT_FALSE(hold.showing());

    // close() while a show check is pending keeps it closed.
    hold.set(S::detail, true);
    hold.close();
    env.advance(500);
    EXPECT_FALSE(hold.showing());

    // A resting pointer's enter counts only for the card itself; exits always count.
    env.pointer = QPointF(10, 10);
    CursorGate::arm();
    hold.set(S::figure, true);
    env.advance(500);
    EXPECT_FALSE(hold.showing());
    hold.set(S::card, true);
    env.advance(80);
    EXPECT_TRUE(hold.showing());
    env.pointer = QPointF(20, 20);
    EXPECT_TRUE(CursorGate::armed());
}

} // namespace
