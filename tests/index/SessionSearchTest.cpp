#include "IndexTestKit.h"
#include "index/SessionIndex.h"
#include "platform/Json.h"
#include "platform/SqlDatabase.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace IndexTestKit;

namespace {

const qint64 nowSeconds = 1750000000;
const QDateTime now = QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC);

QString m(const QString& w) {
    return SessionHit::markStart + w + SessionHit::markEnd;
}

// A small controlled corpus; every session was active at `now` unless said.
struct Corpus {
    SessionIndex index{TestEnvironment::home() + "/s.db"};

    void add(const QString& id, const QString& prompt, const QString& reply = "ok",
             qint64 updated = nowSeconds, const std::optional<QString>& title = std::nullopt) {
        SessionDocument d = document("pi", id, {prompt, reply}, updated);
        d.title = title;
        index.apply("pi", std::nullopt, {{d, "s"}});
    }
    QStringList keys(const QString& query, int limit = 40,
                     SessionIndex::Corrections corrections = SessionIndex::Corrections::Held) {
        QStringList out;
        for (const auto& hit : index.search(query, limit, now, corrections))
            out << hit.session.sessionID;
        return out;
    }
};

} // namespace

TEST(SessionSearch, MatchesPrefixesAndStems) {
    Corpus c;
    c.add("a", "the tokenizer crashes on unicode");
    c.add("b", "deploying services to staging");
    c.add("c", "nothing relevant here");
    EXPECT_EQ(c.keys("tok"), QStringList{"a"});      // prefix
    EXPECT_EQ(c.keys("deployed"), QStringList{"b"}); // stem table
    EXPECT_TRUE(c.keys("!!!").isEmpty());
    // Quotes and operators in the query are words, never query syntax.
    EXPECT_EQ(c.keys("tokenizer\" OR \"deploying*"), c.keys("tokenizer deploying"));
    EXPECT_EQ(c.keys("NEAR( tokenizer"), QStringList{"a"});
}

TEST(SessionSearch, StopWordsAreLeftOutUnlessTheyAreAllThereIs) {
    Corpus c;
    c.add("a", "the parser fails");
    c.add("b", "fix the build");
    c.add("c", "parser fix");
    EXPECT_EQ(c.keys("the").size(), 2);
    // "the" is kept while it may still be typed: the session with both words comes first, the
    // others only through the any-word pass.
    const QStringList typing = c.keys("fix the");
    ASSERT_EQ(typing.size(), 3);
    EXPECT_EQ(typing[0], "b");
    QStringList done = c.keys("fix the ");
    done.sort();
    EXPECT_EQ(done, (QStringList{"b", "c"}));
}

TEST(SessionSearch, PassesInOrder) {
    Corpus c;
    // Near beats far: both hold both words, only one holds them together.
    c.add("near", "alpha beta");
    c.add("far", QString("alpha ") + QString("filler ").repeated(30) + "beta");
    const auto hits = c.index.search("alpha beta", 40, now);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].session.sessionID, "near");
    // Two words never together: the any-word pass finds each, at its low weight.
    c.add("x", "gamma only");
    c.add("y", "delta only");
    QStringList any = c.keys("gamma delta");
    any.sort();
    EXPECT_EQ(any, (QStringList{"x", "y"}));
    // One word: no near or any-word pass, so a half match never appears.
    EXPECT_EQ(c.keys("gamma"), QStringList{"x"});
}

TEST(SessionSearch, ScoreFollowsPicksAndRecency) {
    Corpus c;
    c.add("fresh", "unique word zebra");
    c.add("old", "unique word zebra", "ok", nowSeconds - 21 * 86400);
    c.add("picked", "unique word zebra");
    for (int i = 0; i < 7; ++i)
        c.index.recordPick("pi:picked");
    const auto hits = c.index.search("zebra", 40, now);
    ASSERT_EQ(hits.size(), 3u);
    std::map<QString, double> score;
    for (const auto& h : hits)
        score[h.session.sessionID] = h.score;
    EXPECT_NEAR(score["picked"] / score["fresh"], 1.6, 1e-9);
    EXPECT_NEAR(score["old"] / score["fresh"], 0.775, 1e-9);
    EXPECT_EQ(hits[0].session.sessionID, "picked");
    // Equal scores: the greater key first.
    Corpus d;
    d.add("k1", "same text here");
    d.add("k2", "same text here");
    EXPECT_EQ(d.keys("same"), (QStringList{"k2", "k1"}));
}

TEST(SessionSearch, CorrectionsFromTheIndexVocabulary) {
    Corpus c;
    for (int i = 0; i < 12; ++i)
        c.add("p" + QString::number(i), "the parser rejects input", "ok");
    c.add("split", "token stream", "ok");
    for (int i = 0; i < 12; ++i)
        c.add("t" + QString::number(i), "token work", "stream work");
    // A swap of two letters is one edit.
    EXPECT_EQ(c.keys("parsre").size(), 12);
    EXPECT_EQ(c.keys("pasrer").size(), 12);
    // A run-together word is searched as its two parts.
    EXPECT_TRUE(c.keys("tokenstream").contains("split"));
    // A half-typed word begins longer indexed words and is never corrected.
    EXPECT_EQ(c.keys("pars").size(), 12);
    EXPECT_TRUE(c.keys("qqqqqq").isEmpty());

    // The vocabulary held in memory gives what the vocabulary table's queries give, also after
    // the index changed under it; ties of edits and sessions go to the first word in order.
    c.add("u1", "parsers parsec");
    c.add("u2", "pareer caf\u00e9 tokenstrea");
    const QStringList queries{"parsre",    "pasrer",      "tokenstream",  "pars",
                              "qqqqqq",    "parsek",      "pareser",      "cafe",
                              "caf\u00e9", "tokenstrean", "tokens stream"};
    for (const QString& query : queries)
        EXPECT_EQ(c.keys(query), c.keys(query, 40, SessionIndex::Corrections::Queried))
            << query.toStdString();
}

// A word past the longest a search corrects is searched as it is: the run-together form of two
// known words is split at the bound and not one character past it, and a megabyte of one
// letter (each split position read two words, each edit scan compared the whole term) is
// answered without a correction being tried.
TEST(SessionSearch, LongWordsAreNotCorrected) {
    Corpus c;
    const int half = SessionIndex::longestCorrected / 2;
    const QString a = "a" + QString("b").repeated(half - 1);
    const QString b = "c" + QString("d").repeated(half - 1);
    const QString longA = a + "e", longB = b + "f";
    c.add("both", a + " " + b + " " + longA + " " + longB);
    for (int i = 0; i < 12; ++i)
        c.add("w" + QString::number(i), a + " " + b + " " + longA + " " + longB + " filler");
    EXPECT_EQ(c.keys(a + b).size(), 13);
    EXPECT_TRUE(c.keys(longA + longB).isEmpty()) << c.keys(longA + longB).join(' ').toStdString();
    const QString huge = QString("z").repeated(1 << 20);
    EXPECT_TRUE(c.keys(huge).isEmpty());
    EXPECT_TRUE(c.keys("q" + huge + " filler").size() == 12);
}

TEST(SessionSearch, PassagesAndTitles) {
    Corpus c;
    c.add("t", "please refactor the loader module", "done with it", nowSeconds, "Loader cleanup");
    c.add("r", "first question", "the gizmo is ready");
    c.add("o", "opening prompt", "ok", nowSeconds, "gizmotron");
    auto hits = c.index.search("loader", 40, now);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].markedTitle, m("Loader") + " cleanup");
    EXPECT_TRUE(hits[0].snippet.contains(m("loader"))) << hits[0].snippet.toStdString();
    // A match only in the replies gives a reply snippet; only in the title, the opening.
    hits = c.index.search("gizmo", 40, now);
    ASSERT_EQ(hits.size(), 2u);
    for (const auto& hit : hits) {
        if (hit.session.sessionID == "r") {
            EXPECT_TRUE(hit.snippet.contains(m("gizmo")));
            EXPECT_EQ(hit.markedTitle, "first question");
        } else {
            EXPECT_EQ(hit.snippet, "opening prompt");
            EXPECT_EQ(hit.markedTitle, m("gizmotron"));
        }
    }
}

// A search asked again, for fewer rows or after a write, answers as a first search would: the
// rows and passages it holds last only as long as the index is unchanged, by this connection
// or another one (the session tool reading while the app writes).
TEST(SessionSearch, RepeatedSearchFollowsWrites) {
    Corpus c;
    for (int i = 0; i < 30; ++i)
        c.add("p" + QString::number(i), "parser " + QString("filler ").repeated(i % 7), "ok",
              nowSeconds - i * 3600);
    const QStringList thirty = c.keys("parser", 30);
    ASSERT_EQ(thirty.size(), 30);
    EXPECT_EQ(c.keys("parser", 20), thirty.mid(0, 20));

    c.add("own", "parser parser parser");
    EXPECT_EQ(c.keys("parser", 20).front(), "own");

    SessionIndex other(TestEnvironment::home() + "/s.db");
    SessionDocument d = document("pi", "p0", {"the parser works now", "ok"}, nowSeconds);
    other.apply("pi", std::nullopt, {{d, "changed"}});
    const auto hits = c.index.search("parser", 40, now);
    const auto p0 = std::find_if(hits.begin(), hits.end(),
                                 [](const SessionHit& h) { return h.session.sessionID == "p0"; });
    ASSERT_NE(p0, hits.end());
    EXPECT_TRUE(p0->snippet.contains("works now")) << p0->snippet.toStdString();
}

TEST(SessionSearch, ClosedIndexFindsNothing) {
    Corpus c;
    c.add("a", "word");
    c.index.erase();
    EXPECT_TRUE(c.keys("word").isEmpty());
}

namespace {

// The fixed corpus's answers to its queries, one line each: sessions, marked titles, passages and
// scores.
QByteArray corpusAnswers(SessionIndex& index, const QStringList& queries = corpusQueries()) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(corpusNow, Qt::UTC);
    QByteArray out;
    for (const QString& query : queries) {
        Json hits = Json::array();
        for (const SessionHit& hit : index.search(query, 12, at))
            hits.push(Json::array({Json(hit.session.key), Json(hit.markedTitle), Json(hit.snippet),
                                   Json(QString::number(hit.score, 'g', 12))}));
        out += Json::object({{"query", Json(query)}, {"hits", hits}}).write() + "\n";
    }
    return out;
}

// Whole words and a last one of one letter, as typed.
QStringList typedLastLetter() {
    return {"login t",
            "deploy staging s",
            "cache memory thread d",
            "parsre s",
            "databse c",
            "\"parser\" c",
            "tokenizer\" d",
            "caf\u00e9 p",
            "strasse \u00e9",
            "\u65e5\u672c\u8a9e s",
            "filler119 7",
            "quasar q",
            "nebula x",
            "x y"};
}

} // namespace

// The fixed corpus answers every query class as recorded: the same sessions in the same order,
// the same marked titles and passages, the same scores. How the index stores its text may
// change; what a search gives may not.
TEST(SessionSearch, FixedCorpusAnswersAsRecorded) {
    SessionIndex index(TestEnvironment::home() + "/s.db");
    storeCorpus(index);
    expectFixture("index/search-results.jsonl", corpusAnswers(index));
}

// What typing gives at each one-letter word, as recorded: alone, several, after whole words, after
// a misspelt or quoted one, and beside other scripts.
TEST(SessionSearch, OneLetterWordsAnswerAsRecorded) {
    SessionIndex index(TestEnvironment::home() + "/s.db");
    storeCorpus(index);
    expectFixture("index/one-letter-results.jsonl",
                  corpusAnswers(index, {"s", "d", "t", "q", "\u00e9", "7", "d p", "p d t", "a b",
                                        "parser s", "deploy t", "fix t", "s parser", "quasar b"}));
    expectFixture("index/typed-last-letter-results.jsonl", corpusAnswers(index, typedLastLetter()));
    // Letters that begin words in fewer sessions, and in fewer than half of them.
    expectFixture("index/rare-letter-results.jsonl",
                  corpusAnswers(index, {"z", "k", "j", "v", "parser z", "deploy k", "login j",
                                        "token v", "cache w", "fix g"}));
}

// A search overtaken by a later keystroke stops wherever it is, on every connection, and gives
// nothing; what it had read by then (rows, passages, vocabulary) is not held, so every later
// search still answers as recorded.
TEST(SessionSearch, OvertakenSearchGivesNothingAndHoldsNothing) {
    SessionIndex index(TestEnvironment::home() + "/s.db");
    storeCorpus(index);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(corpusNow, Qt::UTC);
    for (const int after : {0, 1, 2, 4, 8, 16, 64}) {
        for (const QString& query : corpusQueries() + typedLastLetter()) {
            std::atomic<int> asked = 0;
            const auto hits = index.search(query, 12, at, SessionIndex::Corrections::Held,
                                           [&asked, after] { return asked.fetch_add(1) >= after; });
            if (asked.load() > after) {
                EXPECT_TRUE(hits.empty()) << query.toStdString() << " after " << after;
            }
        }
    }
    expectFixture("index/search-results.jsonl", corpusAnswers(index));
    expectFixture("index/typed-last-letter-results.jsonl", corpusAnswers(index, typedLastLetter()));
}

// A slice of the vocabulary counted once is kept in the file, so that another process (a session
// tool asked one question) corrects from it; once the text changes, the kept slice is counted
// again, here by a process that did not write the change.
TEST(SessionSearch, VocabularyKeptInTheFileFollowsTheText) {
    const QString path = TestEnvironment::home() + "/s.db";
    Corpus c;
    for (int i = 0; i < 12; ++i)
        c.add("p" + QString::number(i), "the parser rejects input");
    EXPECT_EQ(c.keys("parsre").size(), 12);
    {
        SqlDatabase db;
        ASSERT_EQ(db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY), SQLITE_OK);
        SqlStatement kept(db, "SELECT count(*) FROM vocabulary_slices WHERE first = ?",
                          {std::int64_t('p')});
        ASSERT_TRUE(kept.step());
        EXPECT_EQ(kept.integer(0), 1);
    }
    auto keysOf = [](SessionIndex& index, const QString& query,
                     SessionIndex::Corrections corrections) {
        QStringList out;
        for (const auto& hit : index.search(query, 40, now, corrections))
            out << hit.session.sessionID;
        return out;
    };
    {
        SessionIndex tool(path, Clock::system(), 0);
        EXPECT_EQ(keysOf(tool, "parsre", SessionIndex::Corrections::Held).size(), 12);
    }
    // One edit from both; the word of more sessions wins.
    for (int i = 0; i < 30; ++i)
        c.add("e" + QString::number(i), "the parsee waits");
    SessionIndex tool(path, Clock::system(), 0);
    const QStringList held = keysOf(tool, "parsre", SessionIndex::Corrections::Held);
    EXPECT_TRUE(held.contains("e0")) << held.join(' ').toStdString();
    EXPECT_EQ(held, keysOf(tool, "parsre", SessionIndex::Corrections::Queried));
}
