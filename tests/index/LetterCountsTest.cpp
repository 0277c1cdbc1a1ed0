#include "index/LetterCounts.h"

#include "IndexTestKit.h"
#include "index/FullTextRank.h"
#include "index/IndexSchema.h"
#include "index/SessionIndex.h"
#include "platform/SqlDatabase.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace IndexTestKit;

namespace {

const std::vector<double> weights{10.0, 4.0, 3.0, 1.0};
const QString letters = "0123456789abcdefghijklmnopqrstuvwxyz";

std::vector<std::pair<SessionDocument, QString>> stamped(const std::vector<SessionDocument>& all,
                                                         const QString& stamp) {
    std::vector<std::pair<SessionDocument, QString>> out;
    for (const SessionDocument& d : all)
        out.emplace_back(d, stamp);
    return out;
}

// FTS5's own best rows for the letter's prefix, ties in row order.
std::vector<std::pair<std::int64_t, double>> reference(SqlDatabase& db, const QString& letter,
                                                       int limit) {
    std::vector<std::pair<std::int64_t, double>> out;
    SqlStatement q(db,
                   "SELECT rowid, score FROM (SELECT rowid, sessionrank(sessions_fts, 10.0, 4.0, "
                   "3.0, 1.0) AS score FROM sessions_fts WHERE sessions_fts MATCH ? ORDER BY "
                   "score LIMIT ?) ORDER BY score, rowid",
                   {SessionIndex::phrase(letter), std::int64_t(limit)});
    while (q.step())
        out.emplace_back(q.integer(0), q.real(1));
    EXPECT_FALSE(q.failed());
    return out;
}

// Every letter and digit, from the counts and from FTS5: the rows that have it, and for those
// in half the rows or more the best rows, their order and scores.
void expectAsTheTable(const QString& path, const std::string& when) {
    SqlDatabase db;
    ASSERT_EQ(db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY), SQLITE_OK);
    IndexSchema::prepare(db);
    FullTextRank rank;
    rank.install(db, "sessions_fts");
    ASSERT_TRUE(LetterCounts::complete(db)) << when;
    int settled = 0, rarer = 0;
    for (const QChar c : letters) {
        const QString letter(c);
        const std::string what = when + " '" + letter.toStdString() + "'";
        SqlStatement count(db, "SELECT count(*) FROM sessions_fts WHERE sessions_fts MATCH ?",
                           {SessionIndex::phrase(letter)});
        SqlStatement all(db, "SELECT count(*) FROM sessions_fts_docsize");
        ASSERT_TRUE(count.step() && all.step()) << what;
        const auto spread = LetterCounts::spreadOf(db, c.toLatin1());
        ASSERT_TRUE(spread) << what;
        EXPECT_EQ(spread->having, count.integer(0)) << what;
        EXPECT_EQ(spread->rows, all.integer(0)) << what;
        for (const int limit : {4, 40}) {
            const auto got = LetterCounts::best(db, rank, c.toLatin1(), weights, limit);
            if (2 * count.integer(0) < all.integer(0)) {
                EXPECT_FALSE(got) << what << ": its weight is not the floor";
                ++rarer;
                continue;
            }
            ++settled;
            const auto want = reference(db, letter, limit);
            ASSERT_TRUE(got) << what;
            ASSERT_EQ(got->size(), want.size()) << what << " limit " << limit;
            for (std::size_t i = 0; i < want.size(); ++i) {
                EXPECT_EQ((*got)[i].first, want[i].first)
                    << what << " limit " << limit << " #" << i;
                EXPECT_NEAR((*got)[i].second, want[i].second, 1e-12 * std::abs(want[i].second))
                    << what << " #" << i;
            }
        }
    }
    EXPECT_GT(settled, 0) << when;
    EXPECT_GT(rarer, 0) << when;
}

} // namespace

// The counts written with each row, replaced and removed with it, rank one letter as the exact
// table does.
TEST(LetterCounts, RankOneLetterAsTheFullTextTableDoes) {
    const QString path = TestEnvironment::home() + "/s.db";
    std::vector<SessionDocument> sessions = zipfSessions();
    SessionIndex index(path);
    ASSERT_TRUE(index.apply("pi", std::nullopt, stamped(sessions, "s")));
    expectAsTheTable(path, "built");

    // Some sessions rewritten with other text, some gone.
    QSet<QString> present;
    std::vector<SessionDocument> changed;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        if (i % 7 == 3)
            continue;
        present.insert(sessions[i].sessionID);
        if (i % 5 == 1) {
            SessionDocument d = sessions[(i * 13) % sessions.size()];
            d.sessionID = sessions[i].sessionID;
            d.title = "Zebra " + d.title.value_or(QString());
            changed.push_back(d);
        }
    }
    ASSERT_TRUE(index.apply("pi", present, stamped(changed, "t")));
    expectAsTheTable(path, "after replacing and removing");
}

// A file written before the counts were kept answers through the full-text table, is filled by
// the next refresh, and then answers the same from the counts.
TEST(LetterCounts, AnOlderFileIsFilledByTheNextRefresh) {
    const QString path = TestEnvironment::home() + "/s.db";
    {
        SessionIndex index(path);
        ASSERT_TRUE(index.apply("pi", std::nullopt, stamped(zipfSessions(), "s")));
    }
    sql(path, "DROP TABLE session_letters; DROP TABLE session_letters_complete;");
    auto isComplete = [&path] {
        SqlDatabase db;
        EXPECT_EQ(db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY), SQLITE_OK);
        return LetterCounts::complete(db);
    };
    const QStringList queries{"s", "T", "p", "4"};
    std::vector<std::vector<SessionHit>> before;
    {
        SessionIndex index(path);
        for (const QString& query : queries)
            before.push_back(index.search(query, 20));
        EXPECT_FALSE(isComplete());
        index.refresh([] { return SessionSources::Listings{}; });
        index.waitForRefresh();
    }
    EXPECT_TRUE(isComplete());
    SessionIndex index(path);
    for (qsizetype q = 0; q < queries.size(); ++q) {
        const std::vector<SessionHit> after = index.search(queries[q], 20);
        ASSERT_EQ(after.size(), before[q].size()) << queries[q].toStdString();
        ASSERT_FALSE(after.empty()) << queries[q].toStdString();
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].session.key, before[q][i].session.key)
                << queries[q].toStdString() << " #" << i;
            EXPECT_NEAR(after[i].score, before[q][i].score, 1e-12 * std::abs(before[q][i].score));
            EXPECT_EQ(after[i].snippet, before[q][i].snippet);
            EXPECT_EQ(after[i].markedTitle, before[q][i].markedTitle);
        }
    }
    expectAsTheTable(path, "filled");
}

// An open compares the counts with the table's rows only when something else wrote the table
// since the index last did: the index's own writes keep the counts, and are not compared again.
TEST(LetterCounts, AnOpenComparesTheRowsOnlyAfterAWriteThatKeptNoCounts) {
    const QString path = TestEnvironment::home() + "/s.db";
    auto isComplete = [&path] {
        SqlDatabase db;
        EXPECT_EQ(db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY), SQLITE_OK);
        return LetterCounts::complete(db);
    };
    {
        SessionIndex index(path);
        const std::vector<SessionDocument> sessions = zipfSessions();
        ASSERT_TRUE(index.apply("pi", std::nullopt, stamped(sessions, "s")));
        // Removed too, as the index removes them.
        QSet<QString> kept;
        for (std::size_t i = 0; i < sessions.size(); i += 2)
            kept.insert(sessions[i].sessionID);
        ASSERT_TRUE(index.apply("pi", kept, {}));
    }
    expectAsTheTable(path, "written and removed by the index");
    // A row's counts lost behind the index's back, the table unchanged: no open looks.
    sql(path, "DELETE FROM session_letters WHERE id = (SELECT min(id) FROM session_letters)");
    { SessionIndex index(path); }
    EXPECT_TRUE(isComplete());
    // A row written into the table by a build that keeps no counts: the next open compares.
    sql(path, "INSERT INTO sessions_fts(rowid, title, prompts, folder, replies) "
              "VALUES(999999, 'older', 'build', '', 'wrote this')");
    { SessionIndex index(path); }
    EXPECT_FALSE(isComplete());
}
