/*
 * Checks the rules that decide whether onboarding appears, where its steps stand and what the app
 * presents at launch. The gate and step tests pass plain values and fixed times, so nothing
 * depends on the real clock. The presentation test takes policy snapshots, built by hand or
 * resolved through managed(), and passes each with two flags to ManagedBootstrap::presentation.
 */
#include "onboarding/Onboarding.h"

#include "platform/PropertyList.h"
#include "policy/PolicyAccess.h"

#include <gtest/gtest.h>

namespace {

using PL = PropertyList;
using ManagedBootstrap::Presentation;

// Resolves a policy from a document with the two base members plus extra, so a case names just the
// keys it is about.
PolicySnapshot managed(PL::Dictionary extra) {
    PL::Dictionary members{{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string("r")}};
    members.merge(extra);
    const PL document = PL::dictionary(members);
    return PolicyAccess::resolve(EnrollmentMarker::State::absent, true, &document);
}

TEST(Onboarding, GateRules) {
    EXPECT_FALSE(Onboarding::isCompleted(0));
    EXPECT_FALSE(Onboarding::isCompleted(1));
    EXPECT_FALSE(Onboarding::isCompleted(-3));
    EXPECT_TRUE(Onboarding::isCompleted(2));
    EXPECT_TRUE(Onboarding::isCompleted(3));
    EXPECT_TRUE(Onboarding::shouldShow(true, true, false));
    EXPECT_FALSE(Onboarding::shouldShow(false, false, false));
    // With the third argument left out the same flags give true, so the default is not false.
    EXPECT_TRUE(Onboarding::shouldShow(false, false));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);
    // The limit is 60 seconds, exclusive: an age of 59.9 s still blocks, exactly 60 s does not. A
    // time 5 s ahead of now blocks too, and a true first argument blocks even at 600 s.
    EXPECT_TRUE(Onboarding::blocksUpdate(false, now.addMSecs(-59'900), now));
    EXPECT_FALSE(Onboarding::blocksUpdate(false, now.addSecs(-60), now));
    EXPECT_TRUE(Onboarding::blocksUpdate(false, now.addSecs(5), now));
    EXPECT_TRUE(Onboarding::blocksUpdate(true, now.addSecs(-600), now));
}

TEST(Onboarding, Steps) {
    EXPECT_FALSE(Onboarding::step(6));
    EXPECT_FALSE(Onboarding::step(-1));
    // Intro and finish stand outside the count of four. Connectors comes third, hence 3 / 4 = 0.75
    // below.
    EXPECT_EQ(Onboarding::spokenPosition(Onboarding::Step::harnesses), "Step 2 of 4");
    EXPECT_FALSE(Onboarding::spokenPosition(Onboarding::Step::intro));
    EXPECT_FALSE(Onboarding::spokenPosition(Onboarding::Step::finish));
    EXPECT_EQ(Onboarding::progress(Onboarding::Step::connectors), 0.75);
    EXPECT_EQ(Onboarding::waitingStatus(Onboarding::Install::update), "Updating CLI\u2026");
}

TEST(ManagedBootstrap, PresentationTable) {
    const PolicySnapshot unmanaged;
    PolicySnapshot waiting;
    waiting.state = PolicySnapshot::State::waitingForManagedProfile;
    // Waiting for the profile wins over both flags; the same flags without a policy give menuBar.
    EXPECT_EQ(ManagedBootstrap::presentation(waiting, true, true), Presentation::unavailable);
    EXPECT_EQ(ManagedBootstrap::presentation(unmanaged, false, false), Presentation::onboarding);
    EXPECT_EQ(ManagedBootstrap::presentation(unmanaged, true, false), Presentation::silent);
    EXPECT_EQ(ManagedBootstrap::presentation(unmanaged, true, true), Presentation::menuBar);
    const auto quiet = [](const char* login) {
        return managed({{"ShowOnboardingAutomatically", PL::boolean(false)},
                        {"AppLaunchAtLogin", PL::string(login)}});
    };
    EXPECT_EQ(ManagedBootstrap::presentation(quiet("enabled"), false, false),
              Presentation::menuBar);
    EXPECT_EQ(ManagedBootstrap::presentation(quiet("disabled"), false, true), Presentation::silent);
    // "user" leaves the choice to the last flag, while "enabled" and "disabled" above override it.
    EXPECT_EQ(ManagedBootstrap::presentation(quiet("user"), false, true), Presentation::menuBar);
    EXPECT_EQ(ManagedBootstrap::presentation(quiet("user"), false, false), Presentation::silent);
    EXPECT_EQ(ManagedBootstrap::presentation(managed({}), false, false), Presentation::onboarding);
}

} // namespace
