#include "index/SessionSyncScheduler.h"

#include "IndexTestKit.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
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
            return paths->list;
        };
        settings.watcher = [this](const QString&, std::function<void()> changed) {
            ++watchesMade;
            fire.push_back(changed);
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
        return QStringList{root};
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
