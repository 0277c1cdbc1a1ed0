// A refresh from the listed sources: its progress, its stop, what it keeps, drops and loads.
#include "IndexTestKit.h"
#include "SessionIndexKit.h"
#include "index/SessionIndex.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace IndexTestKit;
using namespace SessionIndexKit;

// Progress is written as done, total, indexing and stored. An empty listing still gives two
// reports, both idle. Twenty new sessions are reported in steps of eight, 0, 8, 16 and then the
// remaining 20, and only the last report has indexing off.
TEST(SessionIndex, RefreshProgressSequence) {
    SessionIndex index(dbPath());
    EXPECT_EQ(refreshed(index, [] { return listing("pi", {}); }),
              (std::vector<SessionIndex::Progress>{{0, 0, false}, {0, 0, false}}));
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 20; ++i)
        items.push_back(source("pi", QString::number(i), "s"));
    const auto reports = refreshed(index, [items] { return listing("pi", items); });
    std::vector<SessionIndex::Progress> steps;
    for (SessionIndex::Progress report : reports) {
        // Each report carries what the index held by then: at least what was handled, since
        // a batch is stored before its transcripts count as done.
        EXPECT_GE(report.stored, report.done);
        EXPECT_LE(report.stored, 20);
        // The stored count is checked as a range above, because it may run ahead of done. It is
        // zeroed here so that the steps compare equal to expected values that leave it out.
        report.stored = 0;
        steps.push_back(report);
    }
    EXPECT_EQ(steps, (std::vector<SessionIndex::Progress>{
                         {0, 20, true}, {8, 20, true}, {16, 20, true}, {20, 20, false}}));
    EXPECT_EQ(reports.front().stored, 0);
    EXPECT_EQ(reports.back().stored, 20);
    EXPECT_EQ(index.count(), 20);
    // Nothing changed: nothing is loaded.
    std::vector<SessionSourceItem> unchanged;
    // Same ids and same stamp "s" as the first round, so no loader may run; one that does fails
    // the test from inside.
    for (int i = 0; i < 20; ++i)
        unchanged.push_back(source("pi", QString::number(i), "s", [] {
            ADD_FAILURE() << "loaded an unchanged transcript";
            return std::nullopt;
        }));
    // The total counts sessions that need loading, not those listed: 20 are listed, 0 are due, and
    // 20 are stored.
    EXPECT_EQ(refreshed(index, [unchanged] { return listing("pi", unchanged); }).back(),
              (SessionIndex::Progress{0, 0, false, 20}));
}

TEST(SessionIndex, StopEndsTheRefreshAfterTheItemBeingRead) {
    SessionIndex index(dbPath());
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 20; ++i) {
        // The stop comes from inside the sixth load, so it arrives while the refresh is certainly
        // busy. The number is captured by value because the loader runs after the loop has moved
        // on.
        items.push_back(source("pi", QString::number(i), "s", [&index, i] {
            if (i == 5)
                index.stopRefreshing();
            return document("pi", QString::number(i), {"q"});
        }));
    }
    const auto seen = refreshed(index, [items] { return listing("pi", items); });
    // Transcripts are read a few at a time: those already being read are still stored, in
    // order, and nothing after them.
    const SessionIndex::Progress last = seen.back();
    // Item 5 was being read when it asked for the stop and is still stored, as are the five before
    // it, hence at least 6. How many more were being read by then can vary, so only the upper
    // bound of 20 is fixed.
    EXPECT_GE(last.done, 6);
    EXPECT_LT(last.done, 20);
    EXPECT_EQ(last.total, 20);
    EXPECT_FALSE(last.indexing);
    // The count and the loop together show that the stored sessions are an unbroken run from 0,
    // with no gap left by a load that finished out of order.
    EXPECT_EQ(index.count(), last.done);
    for (int i = 0; i < last.done; ++i)
        EXPECT_TRUE(index.session("pi:" + QString::number(i))) << i;
}

// A source with no list (nullopt) says nothing about its sessions, so codex:c stays. An empty list
// says there are none, so opencode:o goes. A list with other entries removes what it leaves out,
// so pi:gone makes way for pi:new.
TEST(SessionIndex, AbsentSourcesKeepTheirSessionsEmptyOnesLoseThem) {
    SessionIndex index(dbPath());
    index.apply("codex", std::nullopt, {{document("codex", "c", {"q"}), "s"}});
    index.apply("opencode", std::nullopt, {{document("opencode", "o", {"q"}), "s"}});
    index.apply("pi", std::nullopt, {{document("pi", "gone", {"q"}), "s"}});
    refreshed(index, [] {
        return SessionSources::Listings{
            {"codex", std::nullopt},
            {"opencode", std::vector<SessionSourceItem>{}},
            {"pi", std::vector<SessionSourceItem>{source("pi", "new", "s")}}};
    });
    EXPECT_TRUE(index.session(QString("codex:c")));
    EXPECT_FALSE(index.session(QString("opencode:o")));
    EXPECT_FALSE(index.session(QString("pi:gone")));
    EXPECT_TRUE(index.session(QString("pi:new")));
}

// A load that gives nothing still records the stamp, which stops the next refresh from trying
// again. With stamps "1", "1" and "2" the loader runs on the first and third refresh only.
// Meanwhile the key is in knownStamps, but session does not return it.
TEST(SessionIndex, UnreadableTranscriptBecomesAPlaceholderUntilItsStampChanges) {
    SessionIndex index(dbPath());
    int loads = 0;
    auto failing = [&loads](const QString& stamp) {
        return listing("pi",
                       {source("pi", "bad", stamp, [&loads]() -> std::optional<SessionDocument> {
                           ++loads;
                           return std::nullopt;
                       })});
    };
    refreshed(index, [&] { return failing("1"); });
    refreshed(index, [&] { return failing("1"); });
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(index.knownStamps("pi")["pi:bad"], "1");
    EXPECT_FALSE(index.session(QString("pi:bad")));
    refreshed(index, [&] { return failing("2"); });
    EXPECT_EQ(loads, 2);
}

// Both items have the key pi:d but different stamps. If each were compared with the stored stamp
// in turn, one of them would look changed on every refresh and the loads would keep growing. One
// load over three refreshes shows that a single stamp settles the key.
TEST(SessionIndex, DuplicateKeysDoNotFlipFlop) {
    SessionIndex index(dbPath());
    int loads = 0;
    auto twice = [&loads] {
        auto load = [&loads] {
            ++loads;
            return document("pi", "d", {"q"});
        };
        return listing("pi", {source("pi", "d", "a", load), source("pi", "d", "b", load)});
    };
    refreshed(index, twice);
    refreshed(index, twice);
    refreshed(index, twice);
    EXPECT_EQ(loads, 1);
}

TEST(SessionIndex, RefreshAskedWhileRunningRunsOnceMore) {
    SessionIndex index(dbPath());
    std::promise<void> release;
    // The waiting lambda keeps its own copy of this, which a plain std::future would not allow.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> secondCalls{0};
    // Holds the first refresh inside its sources until the test releases it, so the next two
    // requests surely arrive while it is running.
    index.refresh([released] {
        released.wait();
        return listing("pi", {});
    });
    index.refresh([&] {
        ++secondCalls;
        return listing("pi", {source("pi", "late", "s")});
    });
    index.refresh([&] {
        ++secondCalls;
        return listing("pi", {source("pi", "later", "s")});
    });
    // Neither waiting request has called its sources yet; they do not run on the asking thread.
    EXPECT_EQ(secondCalls, 0);
    release.set_value();
    index.waitForRefresh();
    // The two requests became one further run, and it used the sources of the later one. The wait
    // above covers that run too, not just the first.
    EXPECT_EQ(secondCalls, 1);
    EXPECT_TRUE(index.session(QString("pi:later")));
}

TEST(SessionIndex, AnUnlistableProjectsFolderDeletesNothing) {
    const QString home = TestEnvironment::home();
    write(home + "/.claude/projects/p/c1.jsonl",
          R"({"type":"user","message":{"content":"keep me"}})");
    SessionIndex index(dbPath());
    refreshed(index, [home] { return SessionSources::all(home, {}); });
    ASSERT_TRUE(index.session(QString("claude-code:c1")));
    index.recordPick("claude-code:c1");
    // The folder is still there but cannot be read now (a link loop fails for root too).
    QDir(home + "/.claude/projects").removeRecursively();
    // The target is relative to the link's own folder, so the link points at itself and cannot be
    // opened. The real folder has to go first, since symlink fails where the name already exists.
    ASSERT_EQ(::symlink("projects", QFile::encodeName(home + "/.claude/projects").constData()), 0);
    refreshed(index, [home] { return SessionSources::all(home, {}); });
    EXPECT_TRUE(index.session(QString("claude-code:c1")));
    // Gone for real: removed.
    QFile::remove(home + "/.claude/projects");
    // The link is gone and nothing took its place, so the folder is now missing rather than
    // unreadable, and its session is dropped.
    refreshed(index, [home] { return SessionSources::all(home, {}); });
    EXPECT_FALSE(index.session(QString("claude-code:c1")));
}

// A build from nothing writes unflushed behind a mark on the file, which it clears at the end;
// a refresh of a few sessions into a full index never marks it.
TEST(SessionIndex, OnlyABuildFromNothingWritesUnflushed) {
    // Reads the mark over a separate connection, so a mark counts only once it has been committed.
    auto marks = [] {
        return query(dbPath(), "SELECT count(*) FROM unsynced_build").value(0);
    };
    // Starts at -1, a value no count can give, so a loader that never ran cannot pass for a count
    // of 0.
    std::atomic<int> seen{-1};
    std::vector<SessionSourceItem> items;
    for (int i = 0; i < 300; ++i)
        items.push_back(source("pi", QString::number(i), "s", [&, i] {
            // Looks during the load of the last of the 300 items, when the mark must still be
            // there.
            if (i == 299)
                seen = marks().toInt();
            return document("pi", QString::number(i), {"question", "answer"});
        }));
    SessionIndex index(dbPath());
    refreshed(index, [items] { return listing("pi", items); });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(marks(), "0");
    EXPECT_EQ(index.count(), 300);

    // Back to -1, so the 0 expected below proves that the new loader ran and found no mark. The
    // other 300 sessions keep their stamp and are not loaded.
    seen = -1;
    items.push_back(source("pi", "300", "s", [&] {
        seen = marks().toInt();
        return document("pi", "300", {"question", "answer"});
    }));
    refreshed(index, [items] { return listing("pi", items); });
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(index.count(), 301);
}
