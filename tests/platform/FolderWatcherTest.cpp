#include "platform/FolderWatcher.h"

#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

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

TEST(FolderWatcherTest, AMissingRootIsNotWatched) {
    FolderWatcher watcher(
        TestEnvironment::home() + "/none", [](const auto&) {}, "watch-test");
    EXPECT_FALSE(watcher.running());
}

} // namespace
