#include "index/SessionSyncScheduler.h"

#include "IndexTestKit.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// A scheduler over watches the test fires by hand, and a folder list the test changes.
struct Fixture {
    FakeScheduler time;
    std::vector<std::string> calls;
    // Shared with the listing, which may still run on its queue after the test.
    struct Paths {
        std::mutex lock;
        QStringList list{QStringLiteral("/agents/claude")};
    };
    std::shared_ptr<Paths> paths = std::make_shared<Paths>();
    int watchesMade = 0;
    std::vector<std::function<void()>> fire;
    std::unique_ptr<SessionSyncScheduler> scheduler;

    Fixture() {
        SessionSyncScheduler::Settings settings;
        settings.watchPaths = [paths = paths] {
            std::lock_guard guard(paths->lock);
            std::vector<SessionSources::WatchedFolder> folders;
            for (const QString& path : paths->list)
                folders.push_back({path, {}});
            return folders;
        };
        settings.watcher = [this](const QString& root, SessionSyncScheduler::Changed changed) {
            ++watchesMade;
            fire.push_back([root, changed] { changed({root + "/a.jsonl"}); });
            return std::make_unique<SessionSyncScheduler::Watch>();
        };
        scheduler = std::make_unique<SessionSyncScheduler>([this] { calls.push_back("local"); },
                                                           [this] { calls.push_back("remote"); },
                                                           settings, time);
    }
    void setPaths(const QStringList& next) {
        std::lock_guard guard(paths->lock);
        paths->list = next;
    }
    bool watching(const QStringList& expected) {
        return waitUntil([&] { return scheduler->watched() == expected; });
    }
    // Fires the newest watch and lets its hop to the main thread run.
    void change() {
        fire.back()();
        QCoreApplication::processEvents();
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(SessionSyncScheduler, StartsOnceSyncingRemoteAtOnceAndTicksOnePeriodLater) {
    Fixture f;
    f.scheduler->start();
    f.scheduler->start();
    ASSERT_TRUE(f.watching({"/agents/claude"}));
    EXPECT_EQ(f.watchesMade, 1);
    EXPECT_EQ(f.take(), Calls({"remote"}));

    f.time.advance(299s);
    EXPECT_EQ(f.take(), Calls());
    f.time.advance(1s);
    EXPECT_EQ(f.take(), Calls({"local", "remote"}));
    f.time.advance(300s);
    EXPECT_EQ(f.take(), Calls({"local", "remote"}));
}

TEST(SessionSyncScheduler, ABurstOfChangesEndsInOneLocalSyncAfterTheLastOne) {
    Fixture f;
    f.scheduler->start();
    ASSERT_TRUE(f.watching({"/agents/claude"}));
    f.take();
    for (int i = 0; i < 10; ++i) {
        f.change();
        f.time.advance(1s);
    }
    f.time.advance(3999ms);
    EXPECT_EQ(f.take(), Calls());
    f.time.advance(1ms);
    EXPECT_EQ(f.take(), Calls({"local"}));
}

TEST(SessionSyncScheduler, StopDropsPendingWorkAndIgnoresWakeAndChanges) {
    Fixture f;
    f.scheduler->start();
    ASSERT_TRUE(f.watching({"/agents/claude"}));
    f.take();
    f.change();
    auto lastChange = f.fire.back();
    f.scheduler->stop();
    EXPECT_EQ(f.scheduler->watches(), 0u);
    f.scheduler->didWake();
    lastChange();
    QCoreApplication::processEvents();
    f.time.advance(1000s);
    EXPECT_EQ(f.take(), Calls());

    // A restart makes a new watch even over the same folders.
    f.scheduler->start();
    ASSERT_TRUE(f.watching({"/agents/claude"}));
    EXPECT_EQ(f.watchesMade, 2);
}

TEST(SessionSyncScheduler, FallbackTickFollowsTheFolderList) {
    Fixture f;
    f.scheduler->start();
    ASSERT_TRUE(f.watching({"/agents/claude"}));
    f.take();

    // Unchanged list: the watch stays.
    f.time.advance(300s);
    EXPECT_EQ(f.take(), Calls({"local", "remote"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.watchesMade, 1);

    // A new agent folder: the local sync runs at once, the watch follows once listed.
    f.setPaths({"/agents/pi", "/agents/claude"});
    f.time.advance(300s);
    EXPECT_EQ(f.take(), Calls({"local", "remote"}));
    ASSERT_TRUE(f.watching({"/agents/claude", "/agents/pi"}));
    EXPECT_EQ(f.watchesMade, 3);
    EXPECT_EQ(f.scheduler->watches(), 2u);

    // Every folder gone: nothing is watched.
    f.setPaths({});
    f.time.advance(300s);
    ASSERT_TRUE(f.watching({}));
    EXPECT_EQ(f.scheduler->watches(), 0u);
}

TEST(SessionSyncScheduler, SleepDropsTimersAndWakeSyncsLocalThenRemoteThreeSecondsLater) {
    Fixture f;
    f.scheduler->start();
    ASSERT_TRUE(f.watching({"/agents/claude"}));
    f.take();
    f.change();
    f.scheduler->willSleep();
    f.time.advance(900s);
    EXPECT_EQ(f.take(), Calls());

    f.scheduler->didWake();
    f.time.advance(2999ms);
    EXPECT_EQ(f.take(), Calls());
    f.time.advance(1ms);
    EXPECT_EQ(f.take(), Calls({"local", "remote"}));
    f.time.advance(296999ms);
    EXPECT_EQ(f.take(), Calls());
    f.time.advance(1ms);
    EXPECT_EQ(f.take(), Calls({"local", "remote"}));
}

TEST(SessionSyncScheduler, AFileWrittenInAWatchedTreeSyncsAfterTheDebounce) {
    const QString root = TestEnvironment::home() + "/.claude/projects";
    QDir().mkpath(root);
    FakeScheduler time;
    int local = 0;
    SessionSyncScheduler::Settings settings;
    settings.watchPaths = [root] {
        return std::vector<SessionSources::WatchedFolder>{{root, {}}};
    };
    SessionSyncScheduler scheduler([&] { ++local; }, [] {}, settings, time);
    scheduler.start();
    ASSERT_TRUE(waitUntil([&] { return scheduler.watches() == 1; }));

    // A folder that appears later is joined, and a transcript written in it counts.
    IndexTestKit::write(root + "/-work-app/abc.jsonl", "{}\n");
    ASSERT_TRUE(waitUntil([&] { return time.nextDelay() && *time.nextDelay() <= 5s; }));
    time.advance(5s);
    EXPECT_EQ(local, 1);
}

// What Codex writes beside its threads (its log database, every few seconds even when idle)
// never holds the sync back: only the threads database and the rollouts wait the debounce out.
TEST(SessionSyncScheduler, OnlyWhatTheIndexReadsWaitsTheDebounceOut) {
    const QString codex = TestEnvironment::home() + "/.codex";
    const QStringList others{"logs_2.sqlite-wal", "queue_1.sqlite-wal", "log/codex-tui.log",
                             "shell_snapshots/x.sh"};
    for (const QString& file : others + QStringList{"state_5.sqlite", "state_5.sqlite-wal"})
        IndexTestKit::write(codex + "/" + file, "x");
    IndexTestKit::write(codex + "/sessions/2026/12/28/rollout-t1.jsonl", "{}\n");
    FakeScheduler time;
    int local = 0;
    std::atomic<int> batches{0};
    SessionSyncScheduler::Settings settings;
    // The app's own watch, counting the batches it has handed on: the decision on each is
    // queued before the count moves.
    settings.watcher = [&batches](const QString& root, SessionSyncScheduler::Changed changed) {
        return SessionSyncScheduler::inotifyWatcher()(root,
                                                      [&batches, changed](const QStringList& p) {
                                                          changed(p);
                                                          ++batches;
                                                      });
    };
    SessionSyncScheduler scheduler([&] { ++local; }, [] {}, settings, time);
    scheduler.start();
    ASSERT_TRUE(waitUntil([&] { return scheduler.watches() == 2; }));
    EXPECT_EQ(scheduler.watched(), (QStringList{codex, codex + "/sessions"}));
    auto dueIn = [&](std::chrono::milliseconds delay) {
        return waitUntil([&] { return time.nextDelay() == delay; });
    };

    // The threads database's log written: the sync is 5 s away, and stays so.
    IndexTestKit::write(codex + "/state_5.sqlite-wal", QByteArray(4096, 'w'));
    ASSERT_TRUE(dueIn(5s));
    time.advance(4s);
    for (const QString& other : others) {
        SCOPED_TRACE(other.toStdString());
        const int before = batches;
        IndexTestKit::write(codex + "/" + other, QByteArray(4096, 'w') + other.toUtf8());
        ASSERT_TRUE(waitUntil([&] { return batches > before; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(time.nextDelay(), std::optional(std::chrono::milliseconds(1s)));
    }
    time.advance(1s);
    EXPECT_EQ(local, 1);

    // A rollout written counts.
    IndexTestKit::write(codex + "/sessions/2026/12/28/rollout-t1.jsonl", "{}\n{}\n");
    EXPECT_TRUE(dueIn(5s));
}
