#include "CompanionFixture.h"
#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/RefreshLoop.h"
#include "companion/SignInFolderWatch.h"
#include "sessions/RestartController.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

void touch(const QString& path, const QDateTime& when) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write("{}");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class CompanionTickTest : public CompanionFixture {
protected:
    // A model whose first refresh and scan are over, with the scans counted from here.
    Companion& idle() {
        Companion& model = start();
        EXPECT_TRUE(settle());
        EXPECT_TRUE(waitUntil([&] { return *scans >= 1; }));
        EXPECT_TRUE(quiet());
        *scans = 0;
        return model;
    }
    // No refresh or scan running: the end of either could start another.
    bool quiet() {
        return waitUntil([&] {
            return !companion->refreshLoop().refreshing() &&
                   !companion->restarts().scanningSessions();
        });
    }
    // One tick, and the scan it may have started run to its end.
    int scansAfterTick() {
        waitUntil([&] { return !companion->restarts().scanningSessions(); });
        const int before = companion->restarts().scansStarted();
        step(std::chrono::seconds(5));
        waitUntil([&] { return !companion->restarts().scanningSessions(); });
        return companion->restarts().scansStarted() - before;
    }
};

TEST_F(CompanionTickTest, ScansFollowThePanelTheLedgerAndTheSignalFolder) {
    Companion& model = idle();
    EXPECT_EQ(scansAfterTick(), 0);
    EXPECT_EQ(scansAfterTick(), 0);

    // A new ledger date: one scan, then quiet again.
    touch(stateDirectory() + "/settings-changes.json", clock.now().addSecs(-30));
    EXPECT_EQ(scansAfterTick(), 1);
    EXPECT_EQ(scansAfterTick(), 0);

    // The signal folder, learnt by the first scan, appearing later.
    ASSERT_TRUE(model.restarts().restartSignals().has_value());
    touch(*model.restarts().restartSignals() + "/codex.json", clock.now().addSecs(-20));
    EXPECT_EQ(scansAfterTick(), 1);
    EXPECT_EQ(scansAfterTick(), 0);

    // While the panel is open every tick scans.
    model.panelVisible(true);
    ASSERT_TRUE(quiet());
    EXPECT_EQ(scansAfterTick(), 1);
    EXPECT_EQ(scansAfterTick(), 1);
    model.panelVisible(false);
    EXPECT_EQ(scansAfterTick(), 0);
}

TEST_F(CompanionTickTest, SleepStopsTheTickAndWakeRefreshes) {
    Companion& model = idle();
    ASSERT_TRUE(sleepWatcher->sleep);
    sleepWatcher->sleep();
    EXPECT_TRUE(model.sleeping());
    model.panelVisible(true);
    settle();
    const QDateTime last = model.refreshLoop().lastRefresh();
    const int before = *scans;
    step(std::chrono::seconds(600));
    EXPECT_EQ(model.refreshLoop().lastRefresh(), last);
    EXPECT_LE(*scans, before + 1); // only the scan the panel itself started
    sleepWatcher->wake();
    EXPECT_FALSE(model.sleeping());
    EXPECT_TRUE(model.refreshLoop().refreshing());
    EXPECT_TRUE(settle());
}

TEST_F(CompanionTickTest, SignInFilesRefreshOnceAfterTheLastChangeWhileSignedOut) {
    cliPath.reset(); // no CLI: never connected
    Companion& model = idle();
    const QString folder = TestEnvironment::home() + "/.cloudflared";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder did not exist at start: its ancestor was watched and now the folder is.
    ASSERT_TRUE(waitUntil([&] { return model.signInWatch().watchPaths().contains(folder); }));

    const QDateTime before = model.refreshLoop().lastRefresh();
    for (int i = 0; i < 3; ++i) {
        QFile token(folder + QString("/host%1-token").arg(i));
        ASSERT_TRUE(token.open(QIODevice::WriteOnly));
        token.write("x");
        token.close();
        ASSERT_TRUE(waitUntil([&] { return int(model.signInWatch().files().size()) == i + 1; }));
        scheduler.advance(std::chrono::milliseconds(1000));
        EXPECT_EQ(model.refreshLoop().lastRefresh(), before);
    }
    scheduler.advance(std::chrono::milliseconds(499));
    EXPECT_EQ(model.refreshLoop().lastRefresh(), before);
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_GT(model.refreshLoop().lastRefresh(), before);
    settle();
}

TEST_F(CompanionTickTest, ANewTokenWhileConnectedOnlyUpdatesTheBaseline) {
    const QString folder = TestEnvironment::home() + "/.cloudflared";
    ASSERT_TRUE(QDir().mkpath(folder));
    Companion& model = idle();
    ASSERT_TRUE(model.account().connected());
    const QDateTime before = model.refreshLoop().lastRefresh();
    QFile token(folder + "/host-token");
    ASSERT_TRUE(token.open(QIODevice::WriteOnly));
    token.close();
    ASSERT_TRUE(waitUntil([&] { return model.signInWatch().files().size() == 1; }));
    scheduler.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(model.refreshLoop().lastRefresh(), before);
}

TEST_F(CompanionTickTest, TheUsersFolderFollowsTheConfigurationHome) {
    TestEnvironment::setEnv("XDG_CONFIG_HOME", "");
    Companion& model = idle();
    EXPECT_EQ(model.signInWatch().folders().value(0),
              TestEnvironment::home() + "/.config/pelm/corvane-users");
}

// The wall clock set back or forward, or a sleep the steady clock did not count: the next tick
// reads afresh, and the usual interval then runs on the steady clock whatever the wall says.
TEST_F(CompanionTickTest, AJumpOfTheWallClockRefreshesAndTheIntervalKeepsToTheSteadyClock) {
    Companion& model = idle();
    const struct {
        const char* name;
        qint64 jump; // seconds
    } cases[] = {
        {"set back a day", -86400},
        {"set forward two minutes", 120},
        {"three hours asleep", 3 * 3600},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(quiet()) << c.name;
        const int before = runsOf("app", "snapshot");
        clock.setNow(clock.now().addSecs(c.jump));
        step(std::chrono::seconds(5));
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(runsOf("app", "snapshot"), before + 1) << c.name;
        // Closed panel: 300 s from that read, by the steady clock.
        step(std::chrono::seconds(290));
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(runsOf("app", "snapshot"), before + 1) << c.name;
        step(std::chrono::seconds(10));
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(runsOf("app", "snapshot"), before + 2) << c.name;
    }
    EXPECT_FALSE(model.refreshLoop().stale());
}

// The wall clock set back a day: the check of the background agent, the sync the model runs in
// its place and the agents' workload lists are read again at their steady intervals, not once
// the wall clock has caught up with their last reads.
TEST_F(CompanionTickTest, AClockSetBackADayHoldsBackNeitherTheSyncNorTheWorkloadLists) {
    Companion& model = idle();
    ASSERT_TRUE(model.account().connected());
    const auto workloadLists = [&] {
        int n = 0;
        for (const QStringList& words : invocations())
            n += words.contains("--workloads") ||
                 (words.value(0) == "keys" && words.value(1) == "workloads");
        return n;
    };
    // Each tick runs to its end, so no tick is skipped for a read still running. The sync is
    // launched only once the status read is back, and may wait for the CLI's gate before that:
    // no run in flight is not yet the end of the check.
    const auto run = [&](std::chrono::seconds total) {
        for (auto done = std::chrono::seconds(0); done < total; done += std::chrono::seconds(5)) {
            step(std::chrono::seconds(5));
            ASSERT_TRUE(waitUntil([&] {
                return model.gateway().runsInFlight() == 0 && !model.refreshLoop().refreshing() &&
                       !model.refreshLoop().backgroundRefresh().inFlight;
            }));
        }
    };
    run(std::chrono::seconds(10));
    ASSERT_GE(runsOf("agent", "status"), 1);
    ASSERT_GE(runsOf("sync", "--detached"), 1);

    clock.setNow(clock.now().addDays(-1));
    const int checks = runsOf("agent", "status");
    const int syncs = runsOf("sync", "--detached");
    const int lists = workloadLists();
    // Two intervals of the sync (900 s) and six of the lists (300 s).
    run(std::chrono::seconds(1850));
    EXPECT_EQ(runsOf("agent", "status"), checks + 2);
    EXPECT_EQ(runsOf("sync", "--detached"), syncs + 2);
    EXPECT_GE(workloadLists(), lists + 2);
}
