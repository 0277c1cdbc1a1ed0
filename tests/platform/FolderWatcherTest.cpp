#include "platform/FolderWatcher.h"

#include "platform/SqlDatabase.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>

namespace {

TEST(FolderWatcherTest, LostEventsAskForARescan) {
    const QString root = TestEnvironment::home() + "/root";
    QDir().mkpath(root + "/sub");
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true}, holding{false}, rescan{false};
    FolderWatcher watcher(
        root,
        [&](const std::vector<FolderWatcher::Event>& events) {
            // Hold the first batch so the kernel's queue fills up behind it.
            if (first.exchange(false)) {
                holding = true;
                released.wait();
            }
            for (const auto& event : events)
                if (event.rescan)
                    rescan = true;
        },
        "watch-test");
    ASSERT_TRUE(watcher.running());
    QFile a(root + "/sub/a"), b(root + "/sub/b");
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    a.write("x");
    a.flush();
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
    // Alternating files keeps the kernel from merging the events.
    for (int i = 0; i < 40000; ++i) {
        (i % 2 ? a : b).write("x");
        (i % 2 ? a : b).flush();
    }
    release.set_value();
    EXPECT_TRUE(waitUntil([&] { return rescan.load(); }));
    EXPECT_TRUE(watcher.running());
}

// An agent's database in write-ahead mode, with the agent running (its connection holds the log)
// and after it quit (the log checkpointed away): another program's read-only reads write its
// shared memory and open its log for writing, and none of that is a change; the agent's own
// write is. A file written after the reads marks when all their events have come.
TEST(FolderWatcherTest, ReadingAWriteAheadDatabaseIsNoChange) {
    for (const bool agentRunning : {true, false}) {
        const QString root =
            TestEnvironment::home() + (agentRunning ? "/running" : "/quit") + "/opencode";
        QDir().mkpath(root);
        const QByteArray database = QFile::encodeName(root + "/opencode.db");
        auto agent = std::make_unique<SqlDatabase>();
        ASSERT_EQ(agent->open(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
        ASSERT_TRUE(SqlStatement::exec(*agent, "PRAGMA journal_mode = WAL"));
        ASSERT_TRUE(SqlStatement::exec(*agent, "CREATE TABLE session(id TEXT)"));
        ASSERT_TRUE(SqlStatement::exec(*agent, "INSERT INTO session VALUES('a')"));
        if (!agentRunning)
            agent.reset();

        std::mutex lock;
        QStringList seen;
        FolderWatcher watcher(
            root,
            [&](const std::vector<FolderWatcher::Event>& events) {
                std::lock_guard guard(lock);
                for (const auto& event : events)
                    seen << QFileInfo(event.path).fileName();
            },
            "watch-test");
        ASSERT_TRUE(watcher.running());
        auto saw = [&](const QString& name) {
            return waitUntil([&] {
                std::lock_guard guard(lock);
                return seen.contains(name);
            });
        };
        for (int i = 0; i < 3; ++i) {
            SqlDatabase reader;
            ASSERT_EQ(reader.open(database, SQLITE_OPEN_READONLY), SQLITE_OK);
            SqlStatement rows(reader, "SELECT count(*) FROM session");
            ASSERT_TRUE(rows.step());
        }
        QFile mark(root + "/mark");
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
        mark.close();
        ASSERT_TRUE(saw("mark")) << agentRunning;
        {
            std::lock_guard guard(lock);
            seen.removeDuplicates();
            EXPECT_EQ(seen, QStringList{"mark"}) << agentRunning << seen.join(' ').toStdString();
        }
        if (agent) {
            ASSERT_TRUE(SqlStatement::exec(*agent, "INSERT INTO session VALUES('b')"));
            EXPECT_TRUE(saw("opencode.db-wal"));
        }
    }
}

TEST(FolderWatcherTest, AMissingRootIsNotWatched) {
    FolderWatcher watcher(
        TestEnvironment::home() + "/none", [](const auto&) {}, "watch-test");
    EXPECT_FALSE(watcher.running());
}

} // namespace
