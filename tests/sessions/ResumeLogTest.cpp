/*
 * Checks the log of resumed sessions through real files under the test's home folder, then the
 * lookup that finds a session id in its entries. Recording is tested together with loading,
 * because each record must keep the earlier entries, trim old ones and survive a damaged file. The
 * lookup takes its entries as an argument, so its tests need no file.
 */
#include "sessions/ResumeLog.h"

#include "SessionsTestKit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using ResumeLog::Entry;

using SessionsTestKit::mode;
using SessionsTestKit::readFile;
using SessionsTestKit::writeFile;

namespace {

TEST(ResumeLogTest, RecordCreatesAnOwnerOnlyLogAndReadsItBack) {
    const QString folder = TestEnvironment::home() + "/state/App";
    // The half second shows that fractions are kept: 1700000000.5 less the 978307200 seconds
    // between 1970 and 2001 is the 721692800.5 expected in the file.
    const Entry entry{"pi", "/w", "s1", 1'700'000'000.5, std::nullopt};
    ResumeLog::record(entry, folder);
    EXPECT_EQ(ResumeLog::load(folder), std::vector<Entry>{entry});
    EXPECT_EQ(mode(ResumeLog::file(folder)), 0600u);
    EXPECT_EQ(mode(folder), 0700u);
    // Times are stored since 2001; an entry without a terminal has no "tty" key.
    EXPECT_EQ(readFile(ResumeLog::file(folder)),
              R"([{"at":721692800.5,"cwd":"\/w","harness":"pi","id":"s1"}])");
    const Entry withTty{"pi", "/w", "s2", 1'700'000'001, "/dev/pts/4"};
    ResumeLog::record(withTty, folder);
    EXPECT_EQ(ResumeLog::load(folder), (std::vector<Entry>{entry, withTty}));
}

TEST(ResumeLogTest, TrimsByAgeThenToTheNewestHundred) {
    const QString folder = TestEnvironment::home() + "/log";
    const double now = 1'800'000'000;
    for (int i = 0; i < 100; ++i)
        ResumeLog::record({"pi", "/w", QString::number(i), now - 3600 + i, {}}, folder);
    // This is entry 101 and all are under a day old, so the count limit alone applies: "0", the
    // oldest, goes and "1" becomes the first.
    ResumeLog::record({"pi", "/w", "new", now, {}}, folder);
    auto entries = ResumeLog::load(folder);
    ASSERT_EQ(entries.size(), 100u);
    EXPECT_EQ(entries.front().id, "1");
    EXPECT_EQ(entries.back().id, "new");

    const QString other = TestEnvironment::home() + "/log2";
    // The age limit is strict: an entry 86400 s older than the last one is dropped, while one
    // 86399.9 s older stays.
    ResumeLog::record({"pi", "/w", "exactly-a-day", now - 86400, {}}, other);
    ResumeLog::record({"pi", "/w", "just-under", now - 86399.9, {}}, other);
    ResumeLog::record({"pi", "/w", "now", now, {}}, other);
    entries = ResumeLog::load(other);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.front().id, "just-under");
}

TEST(ResumeLogTest, AnUnreadableLogIsSetAsideNotLost) {
    const QString folder = TestEnvironment::home() + "/bad";
    for (const QByteArray& bad :
         {QByteArray("not json"), QByteArray(R"([{"harness":"pi"}])"),
          QByteArray(R"([{"harness":"pi","cwd":"/w","id":"x","at":"1"}])")}) {
        // A clean folder for each case keeps the count of set-aside files at exactly one.
        QDir(folder).removeRecursively();
        writeFile(ResumeLog::file(folder), bad);
        EXPECT_TRUE(ResumeLog::load(folder).empty());
        ResumeLog::record({"pi", "/w", "s", 1'700'000'000, {}}, folder);
        EXPECT_EQ(ResumeLog::load(folder).size(), 1u);
        const QStringList aside =
            QDir(folder).entryList({"resumed-sessions.json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(folder + "/" + aside.front()), bad);
    }
}

TEST(ResumeLogTest, MatchByFolderTimeAndTerminal) {
    const double at = 1'700'000'000;
    const std::vector<Entry> entries = {{"pi", "/w", "a", at, "/dev/pts/1"},
                                        {"pi", "/w", "b", at, "/dev/pts/2"}};
    EXPECT_EQ(ResumeLog::match(entries, "pi", "/w", "/dev/pts/2", at + 1, {}), QString("b"));
    // An entry that names a terminal matches that terminal only, so /dev/pts/9 finds nothing
    // although folder and time fit.
    EXPECT_EQ(ResumeLog::match(entries, "pi", "/w", "/dev/pts/9", at + 1, {}), std::nullopt);
    EXPECT_EQ(ResumeLog::match(entries, "pi", "/other", "/dev/pts/2", at + 1, {}), std::nullopt);
    EXPECT_EQ(ResumeLog::match(entries, "codex", "/w", "/dev/pts/2", at + 1, {}), std::nullopt);

    // Entries without a terminal fit any terminal, and time decides. A time 0.5 s before the entry
    // matches, but a full second before does not. At at + 1 the second entry is therefore still
    // too far ahead, and the first one gives the answer.
    const std::vector<Entry> one = {{"pi", "/w", "s", at, std::nullopt},
                                    {"pi", "/w", "s", at + 2, std::nullopt}};
    EXPECT_EQ(ResumeLog::match(one, "pi", "/w", "/dev/pts/1", at - 0.5, {}), QString("s"));
    EXPECT_EQ(ResumeLog::match(one, "pi", "/w", "/dev/pts/1", at + 1, {}), QString("s"));
    EXPECT_EQ(ResumeLog::match({one[0]}, "pi", "/w", "/dev/pts/1", at - 1, {}), std::nullopt);
    // Only the first entry is passed, since the second would be 18 s away rather than 20.
    EXPECT_EQ(ResumeLog::match({one[0]}, "pi", "/w", "/dev/pts/1", at + 20, {}), std::nullopt);
    // Ids in the last argument are ruled out, even when the time fits exactly.
    EXPECT_EQ(ResumeLog::match(one, "pi", "/w", "/dev/pts/1", at, {"s"}), std::nullopt);
}

TEST(ResumeLogTest, DefaultFolder) {
    EXPECT_EQ(ResumeLog::defaultDirectory("/h", {{"PELM_CORVANE_STATE_DIR", "/s"}}), "/s");
    // A relative override is ignored rather than resolved against the current folder, so the path
    // under home is used.
    EXPECT_EQ(ResumeLog::defaultDirectory("/h", {{"PELM_CORVANE_STATE_DIR", "rel"}}),
              "/h/.local/share/Pelm/Corvane/App");
    EXPECT_EQ(ResumeLog::defaultDirectory("/h", {{"XDG_DATA_HOME", "/d"}}), "/d/Pelm/Corvane/App");
}

} // namespace
