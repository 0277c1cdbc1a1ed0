// What the index stores of a session and hands back: its text within limits, its picks and
// summaries kept across stores, a failed store undone.
#include "index/SessionIndex.h"

#include "IndexTestKit.h"
#include "SessionIndexKit.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace IndexTestKit;
using namespace SessionIndexKit;

// An absolute XDG_DATA_HOME is used as it stands. A relative one is ignored, and the path falls
// back to .local/share under the home.
TEST(SessionIndex, DefaultPathFollowsTheDataFolder) {
    TestEnvironment::setEnv("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(SessionIndex::defaultPath(), "/x/data/Pelm/Corvane/sessions.db");
    TestEnvironment::setEnv("XDG_DATA_HOME", "relative");
    EXPECT_EQ(SessionIndex::defaultPath(),
              TestEnvironment::home() + "/.local/share/Pelm/Corvane/sessions.db");
}

// The second store replaces what came from the transcript, but keeps what the index learned
// itself: the pick and the summary. The fixed clock makes the time of the pick an exact value to
// compare.
TEST(SessionIndex, StoringAgainKeepsPicksAndSummary) {
    const FakeClock clock(QDateTime::fromSecsSinceEpoch(1760000000, Qt::UTC));
    SessionIndex index(dbPath(), clock);
    SessionDocument first = document("claude-code", "k", {"first prompt", "reply"});
    first.cwd = "/w";
    first.title = "Given title";
    index.apply("claude-code", std::nullopt, {{first, "s1"}});
    const qint64 oldRef = index.session(QString("claude-code:k"))->ref;
    index.recordPick("claude-code:k");
    index.setSummaries(
        {SessionIndex::Summary::of(*index.session(QString("claude-code:k")), "Sum")});

    SessionDocument second = document("claude-code", "k", {"new prompt", "new reply", "more"});
    index.apply("claude-code", std::nullopt, {{second, "s2"}});
    const auto stored = index.session(QString("claude-code:k"));
    ASSERT_TRUE(stored);
    (void)oldRef;
    // The second document sets no title, so its first prompt becomes the title; "Given title" is
    // not carried over.
    EXPECT_EQ(stored->title, "new prompt");
    EXPECT_EQ(stored->opening, "new prompt");
    EXPECT_EQ(stored->turns, 3);
    EXPECT_EQ(stored->summary, "Sum");
    // One pick, its time from the fixed clock, and 2 for the turns the session had when it was
    // summarized. Storing three turns afterwards leaves that 2 alone, so it still tells how old
    // the summary is.
    EXPECT_EQ(query(dbPath(), "SELECT picks, picked, summary_turns FROM sessions"),
              QStringList{"1|1760000000.0|2"});
    // These tables hold one row for each text in the full-text index. A second row would mean the
    // replaced text had been left behind and could still be found.
    EXPECT_EQ(query(dbPath(), "SELECT count(*) FROM sessions_fts_docsize"), QStringList{"1"});
    EXPECT_EQ(query(dbPath(), "SELECT count(*) FROM sessions_stem_docsize"), QStringList{"1"});
    EXPECT_EQ(index.search("new", 40).size(), 1u);
    EXPECT_TRUE(index.search("first", 40).empty());
    EXPECT_EQ(index.turns("claude-code:k").size(), 3u);
    EXPECT_EQ(index.turns("claude-code:k")[0].text, "new prompt");
}

// Each text is cut at its own limit: one turn of 5000 characters is stored as 4000, the opening as
// 240 and the title as 120. Of 700 turns the first 600 are stored, while the session still reports
// 700.
TEST(SessionIndex, LimitsOfStoredText) {
    SessionIndex index(dbPath());
    QStringList texts;
    for (int i = 0; i < 700; ++i)
        texts << (i == 0 ? QString("z").repeated(5000) : "turn " + QString::number(i));
    index.apply("pi", std::nullopt, {{document("pi", "big", texts), "s"}});
    const auto s = index.session(QString("pi:big"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->turns, 700);
    EXPECT_EQ(s->opening.size(), 240);
    EXPECT_EQ(s->title.size(), 120);
    // Asks for more than the 600 kept, so the size shows the limit of storing and not of this
    // read.
    const auto turns = index.turns("pi:big", 1000);
    ASSERT_EQ(turns.size(), 600u);
    EXPECT_EQ(turns[0].text.size(), 4000);
    EXPECT_EQ(turns[599].text, "turn 599");
    // The prompts column stops before the text that would pass 200,000 characters; the turns
    // past it keep their own text.
    QStringList many;
    // Prompts 0 to 64 take 65 * 2990 = 194,350 characters. Prompt 65 adds 2999 and reaches
    // 197,349, still within the limit; prompt 66 would add 3002 and reach 200,351, so its marker
    // word must not be found.
    for (int i = 0; i < 120; ++i)
        many << (i == 65   ? "lastkept "
                 : i == 66 ? "nevermarked "
                           : "") +
                    QString("p").repeated(2990)
             << "r";
    index.apply("pi", std::nullopt, {{document("pi", "wide", many), "s"}});
    EXPECT_EQ(index.search("lastkept", 40).size(), 1u);
    EXPECT_TRUE(index.search("nevermarked", 40).empty());
    const auto wide = index.turns("pi:wide");
    ASSERT_EQ(wide.size(), 240u);
    // Every prompt is followed by one reply, so prompt n is turn 2n and its reply is turn 2n + 1.
    EXPECT_EQ(wide[2 * 65].text, many[2 * 65]);
    EXPECT_EQ(wide[2 * 66].text, many[2 * 66]);
    EXPECT_EQ(wide[2 * 66 + 1].text, "r");
}

TEST(SessionIndex, ReadsHidePlaceholdersAndFindSummariesDue) {
    SessionIndex index(dbPath());
    auto d = document("codex", "a", QStringList(20, "t"));
    index.apply("codex", std::nullopt,
                {{d, "s"}, {document("codex", "b", QStringList(20, "t")), "s"}});
    // Both sessions have 20 turns. The summary recorded at 7 turns is still fresh enough, the one
    // recorded at 6 is due again, so this pair pins the boundary.
    index.setSummaries({{"codex:a", 7, "seven"}, {"codex:b", 6, "six"}});
    const auto due = index.unsummarized(10);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].key, "codex:b");
    // Written straight into the table: a row with a stamp but no turns, title or opening is a
    // placeholder. It counts in knownStamps, which gives 3, but stays out of count, session and
    // recent.
    sql(dbPath(),
        "INSERT INTO sessions(key, harness, sid, title, started, updated, turns, opening, stamp) "
        "VALUES('codex:p','codex','p','',0,0,0,'','st')");
    EXPECT_EQ(index.count(), 2);
    EXPECT_FALSE(index.session(QString("codex:p")));
    EXPECT_EQ(index.knownStamps("codex").size(), 3u);
    EXPECT_EQ(index.recent(10).size(), 2u);
}

TEST(SessionIndex, EraseRemovesTheFilesAndReopenStartsEmpty) {
    SessionIndex index(dbPath());
    index.apply("pi", std::nullopt, {{document("pi", "a", {"x"}), "s"}});
    index.erase();
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    // SQLite's write-ahead log can hold session text as well, so erasing must remove it along with
    // the main file.
    EXPECT_FALSE(QFileInfo::exists(dbPath() + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(dbPath() + "-shm"));
    // Reading a closed index gives an empty result rather than an error.
    EXPECT_TRUE(index.recent().empty());
    index.refresh([] { return SessionSources::Listings{}; }); // closed: nothing happens
    EXPECT_FALSE(index.isRefreshing());
    index.reopen();
    EXPECT_TRUE(QFileInfo::exists(dbPath()));
    EXPECT_EQ(index.count(), 0);
}

// The trigger makes every insert of a turn fail. Its ABORT undoes just that one statement, so the
// index itself has to roll back the rest of the store. The stamp must stay "old" too: with "new"
// recorded, a later refresh would take the session as unchanged and never try again.
TEST(SessionIndex, FailedStoreRollsBackAndRecordsNoStamp) {
    SessionIndex index(dbPath());
    index.apply("pi", std::nullopt, {{document("pi", "a", {"old words"}), "old"}});
    sql(dbPath(),
        "CREATE TRIGGER refuse BEFORE INSERT ON turns BEGIN SELECT RAISE(ABORT, 'full'); END;");
    index.apply("pi", std::nullopt, {{document("pi", "a", {"new words"}), "new"}});
    EXPECT_EQ(index.knownStamps("pi")["pi:a"], "old");
    EXPECT_EQ(index.session(QString("pi:a"))->opening, "old words");
    EXPECT_EQ(index.search("old").size(), 1u);
}

// The second argument is the set of keys that still exist: nullopt removes nothing, an empty set
// removes every session of that harness. The result tells whether anything changed, so an empty
// set gives false on an empty index and true once there is a session to remove.
TEST(SessionIndex, ApplyRemovesAndStores) {
    SessionIndex index(dbPath());
    EXPECT_FALSE(index.apply("vistrel", std::nullopt, {}));
    EXPECT_FALSE(index.apply("vistrel", QSet<QString>{}, {}));
    EXPECT_TRUE(index.apply("vistrel", std::nullopt, {{document("vistrel", "v", {"q"}), "s"}}));
    EXPECT_TRUE(index.apply("vistrel", QSet<QString>{}, {}));
    EXPECT_EQ(index.count(), 0);
}
