/*
 * Checks how Pi's transcripts are named and matched to a process, how its configured model follows
 * from settings and folder trust, and how PiTranscriptTimes keeps up with a changing tree. Each
 * test lays out files under the test home and then queries them. In the watch tests, written both
 * reports the transcripts and starts the watch, and live tells whether that watch still holds.
 * Once it is lost, the next written call reads the tree again and makes it live.
 */
#include "SessionsTestKit.h"
#include "sessions/PiTranscriptTimes.h"
#include "sessions/SessionIDs.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <utime.h>

namespace Scanner = AgentSessionScanner;

using SessionsTestKit::writeFile;

namespace {

const double noon = *Scanner::piDate("2025-03-04T12-00-00-000Z");

TEST(PiSessionsTest, FolderAndFileNames) {
    // The leading slash is dropped, every other slash becomes a dash, and the result is wrapped in
    // double dashes. "/a/" thus gives "a-" between the wrappers, and "/" leaves nothing between
    // them.
    EXPECT_EQ(Scanner::piFolder("/Users/ann/app"), "--Users-ann-app--");
    EXPECT_EQ(Scanner::piFolder("/"), "----");
    EXPECT_EQ(Scanner::piFolder("/a/"), "--a---");

    auto start = Scanner::piStart("2025-03-04T05-06-07-089Z_abc.jsonl");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->second, "abc");
    EXPECT_EQ(Scanner::piDateText(start->first), "2025-03-04T05-06-07-089Z");
    // Only the first underscore separates the time from the id, so an id may hold underscores
    // itself.
    EXPECT_EQ(Scanner::piStart("2025-03-04T05-06-07-089Z_a_b.jsonl")->second, "a_b");
    EXPECT_FALSE(Scanner::piStart("x_abc.jsonl"));
    EXPECT_FALSE(Scanner::piStart("2025-03-04T05-06-07-089Z_abc.json"));
    EXPECT_FALSE(Scanner::piStart("2025-03-04T05-06-07-089Z.jsonl"));

    EXPECT_EQ(PiTranscriptTimes::id("2025-03-04T05-06-07-089Z_abc.jsonl"), "abc");
    // Unlike piStart, this accepts a name without a time and takes all of it before the extension
    // as the id.
    EXPECT_EQ(PiTranscriptTimes::id("nounderscore.jsonl"), "nounderscore");
    // An empty variable counts as unset and falls back to the folder under home.
    EXPECT_EQ(SessionIDs::piHome("/h", {{"PI_CODING_AGENT_DIR", ""}}), "/h/.pi/agent");
    EXPECT_EQ(SessionIDs::piHome("/h", {{"PI_CODING_AGENT_DIR", "/p"}}), "/p");
}

TEST(PiSessionsTest, TheTranscriptStartedNearestTheProcessWins) {
    const QString piHome = TestEnvironment::home() + "/pi";
    const QString folder = piHome + "/sessions/" + Scanner::piFolder("/w") + "/";
    writeFile(folder + "2025-03-04T11-59-40-000Z_gap20.jsonl");
    writeFile(folder + "2025-03-04T11-59-41-000Z_gap19.jsonl");
    EXPECT_EQ(SessionIDs::pi("/w", noon, piHome, {}), QString("gap19"));
    writeFile(folder + "2025-03-04T12-00-05-000Z_five.jsonl");
    writeFile(folder + "2025-03-04T11-59-57-000Z_three.jsonl");
    writeFile(folder + "not-a-transcript.jsonl");
    // Distance counts in both directions: three began 3 seconds before noon and five began 5
    // seconds after it.
    EXPECT_EQ(SessionIDs::pi("/w", noon, piHome, {}), QString("three"));
    // Ids in the last argument are passed over, so the next nearest transcript is chosen.
    EXPECT_EQ(SessionIDs::pi("/w", noon, piHome, {"three"}), QString("five"));
    EXPECT_EQ(SessionIDs::pi("/other", noon, piHome, {}), std::nullopt);
}

TEST(PiSessionsTest, ProjectModelOnlyInATrustedFolder) {
    const QString home = TestEnvironment::home();
    const QString piHome = home + "/pi";
    const QString project = home + "/work/app";
    QDir().mkpath(project);
    // The folder has to exist before its real path can be resolved, and the trust entries below
    // are written with that resolved path.
    const QString real = *Scanner::realPath(project);
    writeFile(piHome + "/settings.json", R"({"defaultProvider":"anthropic","defaultModel":"m1"})");
    EXPECT_EQ(SessionIDs::piConfiguredModel(piHome, project),
              SessionIDs::PiModel::configured("anthropic/m1"));

    writeFile(project + "/.pi/settings.json", R"({"defaultModel":"p1"})");
    // Project settings with no trust decision leave the answer open; falling back to m1 would
    // claim more than is known.
    EXPECT_EQ(SessionIDs::piConfiguredModel(piHome, project), SessionIDs::PiModel::undecided());
    const QString parent = QFileInfo(real).path();
    // Trust given to the parent covers the project. The project then supplies the model, while the
    // provider it leaves out still comes from the settings in piHome.
    writeFile(piHome + "/trust.json", QString(R"({"%1":true})").arg(parent).toUtf8());
    EXPECT_EQ(SessionIDs::piConfiguredModel(piHome, project),
              SessionIDs::PiModel::configured("anthropic/p1"));
    // The entry for the project itself outranks its parent's, so its settings are ignored and m1
    // applies again.
    writeFile(piHome + "/trust.json",
              QString(R"({"%1":true,"%2":false})").arg(parent, real).toUtf8());
    EXPECT_EQ(SessionIDs::piConfiguredModel(piHome, project),
              SessionIDs::PiModel::configured("anthropic/m1"));

    writeFile(piHome + "/settings.json", R"({"defaultProvider":"","defaultModel":"m1"})");
    EXPECT_EQ(SessionIDs::piConfiguredModel(piHome, project),
              SessionIDs::PiModel::configured("m1"));
    // Unreadable settings give a decided answer without a model, which is not the same as
    // undecided.
    writeFile(piHome + "/settings.json", "not json");
    EXPECT_EQ(SessionIDs::piConfiguredModel(piHome, project),
              SessionIDs::PiModel::configured(std::nullopt));
}

class PiTranscriptTimesTest : public ::testing::Test {
protected:
    void SetUp() override {
        piHome = TestEnvironment::home() + "/pi";
        root = piHome + "/sessions";
        folder = root + "/" + Scanner::piFolder("/w");
        writeFile(folder + "/2025-03-04T12-00-00-000Z_first.jsonl");
    }
    // The cut-off of 0 lets every transcript through, and sorting makes comparisons independent of
    // the order found. An absent result also comes out as an empty list, so a test that must tell
    // the two apart calls written itself.
    QStringList ids(bool fresh = false) {
        QStringList out;
        if (auto found = times.written(piHome, 0, fresh))
            for (const auto& w : *found)
                out << w.id;
        out.sort();
        return out;
    }
    // File events arrive some time after the change, so this asks repeatedly. Each attempt calls
    // written and can therefore revive a lost watch; a test that expects the loss has to wait on
    // live instead.
    bool eventually(const QStringList& expected) {
        return waitUntil([&] { return ids() == expected; }, std::chrono::seconds(5));
    }
    QString piHome, root, folder;
    PiTranscriptTimes times;
};

TEST_F(PiTranscriptTimesTest, TheWatchKeepsTheMapCurrent) {
    EXPECT_EQ(ids(), QStringList{"first"});
    ASSERT_TRUE(times.live(piHome));

    writeFile(folder + "/2025-03-04T12-01-00-000Z_second.jsonl");
    EXPECT_TRUE(eventually({"first", "second"}));
    // A new working folder joins the watch with the files already in it.
    writeFile(root + "/--x--/2025-03-04T12-02-00-000Z_third.jsonl");
    EXPECT_TRUE(eventually({"first", "second", "third"}));
    // Written once the new folder is known, so this checks that later files in it are noticed as
    // well.
    writeFile(root + "/--x--/2025-03-04T12-03-00-000Z_fourth.jsonl");
    EXPECT_TRUE(eventually({"first", "fourth", "second", "third"}));
    QFile::remove(folder + "/2025-03-04T12-00-00-000Z_first.jsonl");
    EXPECT_TRUE(eventually({"fourth", "second", "third"}));
    EXPECT_TRUE(times.live(piHome));
}

TEST_F(PiTranscriptTimesTest, LostTrackMeansReadingTheTreeAgain) {
    EXPECT_EQ(ids(), QStringList{"first"});
    // A folder moved out of the tree takes its files without one event per file.
    ASSERT_TRUE(QDir().rename(folder, TestEnvironment::home() + "/moved"));
    // Calling ids here would read the tree again and hide the loss before it could be seen.
    ASSERT_TRUE(waitUntil([&] { return !times.live(piHome); }));
    EXPECT_EQ(ids(), QStringList());
    EXPECT_TRUE(times.live(piHome));

    // The whole root replaced: read again, and the new root is watched.
    writeFile(folder + "/2025-03-04T12-05-00-000Z_before.jsonl");
    EXPECT_TRUE(eventually({"before"}));
    // The rename carries "before" away with the old root, and the next write creates a new root at
    // the same path, so only "after" may be listed.
    ASSERT_TRUE(QDir().rename(root, TestEnvironment::home() + "/old-root"));
    writeFile(folder + "/2025-03-04T12-06-00-000Z_after.jsonl");
    ASSERT_TRUE(waitUntil([&] { return !times.live(piHome); }));
    EXPECT_EQ(ids(), QStringList{"after"});
    EXPECT_TRUE(times.live(piHome));
    writeFile(folder + "/2025-03-04T12-07-00-000Z_later.jsonl");
    EXPECT_TRUE(eventually({"after", "later"}));
}

TEST_F(PiTranscriptTimesTest, MissingOrUnreadableTrees) {
    PiTranscriptTimes other;
    auto none = other.written(TestEnvironment::home() + "/nothing", 0, false);
    // A missing tree is a successful read with no transcripts, not a failure.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // Times at or after the cut-off only.
    const QString path = folder + "/2025-03-04T12-00-00-000Z_first.jsonl";
    // The second value is the modification time. A cut-off of 1000 still includes the file, and
    // 1000.5 leaves it out.
    utimbuf stamp{1000, 1000};
    ::utime(QFile::encodeName(path).constData(), &stamp);
    EXPECT_EQ(times.written(piHome, 1000, true)->size(), 1u);
    EXPECT_EQ(times.written(piHome, 1000.5, true)->size(), 0u);
}

} // namespace
