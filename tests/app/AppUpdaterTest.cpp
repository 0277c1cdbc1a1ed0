/*
 * Drives the updater through a fake framework and a fake scheduler, so that minutes of waiting
 * pass at once. Each test builds its own fixture, whose policy root supplies the revision in force
 * and whose callbacks record telemetry and count install requests. Tests move the clock with
 * advance and then compare those records, so the order of policy writes, updater calls and clock
 * steps is what they check.
 */
#include "app/AppUpdater.h"

#include "policy/PolicyAccess.h"
#include "policy/PolicyTestRoot.h"
#include "support/FakeScheduler.h"

#include <gtest/gtest.h>

namespace {

using PL = PropertyList;

struct FakeFramework : UpdateFramework {
    int starts = 0;
    void start(Delegate&) override { ++starts; }
};

struct Recorded {
    QString name;
    TelemetryFields fields;
    TelemetryLevel level;
};

struct Fixture {
    PolicyTestRoot root;
    FakeScheduler scheduler;
    // The updater's unique_ptr owns this object; the raw pointer only lets tests read the count
    // while the updater lives. It must be declared before the updater, which is initialised from
    // it.
    FakeFramework* framework = new FakeFramework;
    std::vector<Recorded> events;
    AppUpdater updater{
        std::unique_ptr<UpdateFramework>(framework),
        {{"UpdateFeedURL", "https://updates.example/feed"}, {"UpdatePublicKey", "key"}},
        scheduler,
        [this](const QString& n, const TelemetryFields& f, TelemetryLevel l) {
            events.push_back({n, f, l});
        }};
    bool busy = false;
    int installs = 0;
    Fixture() {
        // Reads the flag at each call, so a test can change it halfway through a chain of retries.
        updater.isBusy = [this] {
            return busy;
        };
    }
    std::function<void()> install() {
        return [this] {
            ++installs;
        };
    }
    void managed(const char* revision) {
        root.writePolicy({{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string(revision)}});
    }
};

TEST(AppUpdater, ConfiguredOnlyWithBothTexts) {
    EXPECT_FALSE(AppUpdater::isConfigured({}));
    EXPECT_FALSE(AppUpdater::isConfigured({{"UpdateFeedURL", "https://x"}}));
    EXPECT_FALSE(
        AppUpdater::isConfigured({{"UpdateFeedURL", "https://x"}, {"UpdatePublicKey", ""}}));
    // A value that is present but not text, here the number 5, does not count either.
    EXPECT_FALSE(
        AppUpdater::isConfigured({{"UpdateFeedURL", "https://x"}, {"UpdatePublicKey", 5}}));
    EXPECT_TRUE(
        AppUpdater::isConfigured({{"UpdateFeedURL", "https://x"}, {"UpdatePublicKey", "k"}}));
    EXPECT_FALSE(AppUpdater::isConfigured());
}

TEST(AppUpdater, StartsOnceAlsoUnderAPolicyThatIsNotReady) {
    Fixture f;
    f.root.writeValidMarker();
    f.updater.start();
    f.updater.start();
    EXPECT_EQ(f.framework->starts, 1);
}

TEST(AppUpdater, AChangedPolicyStopsACheckFromProceeding) {
    Fixture f;
    f.managed("r1");
    EXPECT_TRUE(f.updater.mayPerformUpdateCheck());
    EXPECT_TRUE(f.updater.mayProceed({}));
    f.managed("r2");
    // The check was allowed under r1, so r2 stops it; asking again below allows a check under r2.
    EXPECT_FALSE(f.updater.mayProceed({}));
    EXPECT_TRUE(f.updater.mayPerformUpdateCheck());
    EXPECT_TRUE(f.updater.mayProceed({}));
}

TEST(AppUpdater, IdleRelaunchRequestsFourTimesTenSecondsApart) {
    Fixture f;
    f.updater.mayPerformUpdateCheck();
    EXPECT_TRUE(f.updater.willInstallOnQuit({"2.0", "200"}, f.install()));
    // Staging the same update twice must not double the requests: the totals below stay at four
    // installs and five events.
    EXPECT_TRUE(f.updater.willInstallOnQuit({"2.0", "200"}, f.install()));
    f.scheduler.advance(std::chrono::seconds(60));
    EXPECT_EQ(f.installs, 4);
    ASSERT_EQ(f.events.size(), 5u);
    EXPECT_EQ(f.events[0].name, "app_update_ready");
    EXPECT_EQ(f.events[0].fields.at("to_version"), TelemetryValue("2.0"));
    EXPECT_EQ(f.events[1].level, TelemetryLevel::info);
    // Event 0 is the ready notice, so the index equals the request number, up to 4 at index 4.
    // Only the first request is logged as info.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(f.events[i].name, "app_update_relaunch");
        EXPECT_EQ(f.events[i].fields.at("request"), TelemetryValue(i));
        EXPECT_EQ(f.events[i].level, TelemetryLevel::warn);
    }
}

TEST(AppUpdater, BusyRepeatsEveryThirtySecondsWithoutCounting) {
    Fixture f;
    f.busy = true;
    EXPECT_TRUE(f.updater.shouldPostponeRelaunch(f.install()));
    f.scheduler.advance(std::chrono::seconds(95));
    EXPECT_EQ(f.installs, 0);
    f.busy = false;
    // Brings the clock to 120 s, where a thirty-second retry finds the app idle. Exactly one
    // install shows that the busy retries started none.
    f.scheduler.advance(std::chrono::seconds(25));
    EXPECT_EQ(f.installs, 1);
    EXPECT_FALSE(f.updater.shouldPostponeRelaunch(f.install()));
}

TEST(AppUpdater, ANewPostponementSupersedesTheOldChain) {
    Fixture f;
    f.busy = true;
    f.updater.shouldPostponeRelaunch(f.install());
    f.scheduler.advance(std::chrono::seconds(15));
    int second = 0;
    f.updater.shouldPostponeRelaunch([&] { ++second; });
    f.busy = false;
    // Long enough for a busy wait of 30 s and four requests ten seconds apart, so a surviving
    // first chain would have shown up in installs.
    f.scheduler.advance(std::chrono::seconds(200));
    EXPECT_EQ(f.installs, 0);
    EXPECT_EQ(second, 4);
}

TEST(AppUpdater, APolicyChangeAfterStagingBlocksRelaunchesForGood) {
    Fixture f;
    f.managed("r1");
    f.updater.mayPerformUpdateCheck();
    // Busy while staging, so no install can run before the policy changes.
    f.busy = true;
    f.updater.willInstallOnQuit({"2.0", "200"}, f.install());
    f.managed("r2");
    f.updater.refreshPolicyStatus();
    EXPECT_TRUE(f.updater.stagedUpdatePolicyUnsupported());
    f.busy = false;
    f.scheduler.advance(std::chrono::seconds(120));
    EXPECT_EQ(f.installs, 0);
    EXPECT_TRUE(f.updater.shouldPostponeRelaunch(f.install()));
    // Going back to the revision it was staged under does not lift the block.
    f.managed("r1");
    f.updater.refreshPolicyStatus();
    EXPECT_TRUE(f.updater.stagedUpdatePolicyUnsupported());
}

} // namespace
