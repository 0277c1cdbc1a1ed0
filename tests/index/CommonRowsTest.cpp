#include "index/CommonRows.h"

#include "IndexTestKit.h"
#include "index/FullTextRank.h"
#include "index/FullTextSnippet.h"
#include "index/IndexSchema.h"
#include "index/LetterCounts.h"
#include "index/LetterPlaces.h"
#include "index/SessionHit.h"
#include "index/SessionIndex.h"
#include "platform/SqlDatabase.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <chrono>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace IndexTestKit;

namespace {

const char* const tableNames[] = {"sessions_fts", "sessions_stem"};

} // namespace

// Words in half the rows or more and a letter as common, or any words and two letters as common,
// with all the words and one word near the letter, on both tables: the rows ranked outside FTS5
// are FTS5's, in the same order with the same scores. Some rows hold the letter only in tokens
// whose second character is past ASCII (not in the two-letter prefix lists), near the word or
// far from it.
TEST(CommonRows, RanksAsTheFullTextTableDoes) {
    const QString path =
        zipfIndex({"the session s\u00dfo of the parser", "parser t\u00fe\u00fe and session",
                   "session \u0219tream parser the p\u00f8rt session s\u00dfa",
                   "a session of the day, parser far from here and then s\u00dfb"});
    Reading reading(path);
    SqlDatabase& db = reading.db;
    FullTextRank& rank = reading.rank;
    const std::int64_t rows = reading.rows;
    auto common = [&](const QString& term) {
        SqlStatement q(db, "SELECT count(*) FROM sessions_fts WHERE sessions_fts MATCH ?",
                       {SessionIndex::phrase(term)});
        return q.step() && 2 * q.integer(0) >= rows;
    };
    const std::vector<QStringList> queries{{"the", "s"},
                                           {"session", "s"},
                                           {"parser", "t"},
                                           {"the", "p"},
                                           {"session", "p"},
                                           {"sess", "t"},
                                           {"the", "session", "s"},
                                           {"the", "se"},
                                           {"session", "pa"},
                                           {"parser", "th"},
                                           {"sess", "th"},
                                           {"the", "session", "pa"},
                                           {"kernel", "se"},
                                           {"kernel", "pa"},
                                           {"kernel", "parser", "th"}};
    // A letter's spread from its counts, two letters' from their list.
    auto spreadOf = [&db](const QString& prefix) {
        return prefix.size() == 2
                   ? CommonRows::spreadOf(db, prefix)
                   : LetterCounts::spreadOf(db, LetterCounts::letterOf(prefix[0].unicode()));
    };
    int answered = 0, nearAnswered = 0;
    for (const QStringList& terms : queries) {
        for (qsizetype i = 0; i + 1 < terms.size(); ++i)
            ASSERT_TRUE(common(terms[i]) || terms.back().size() == 2) << terms[i].toStdString();
        ASSERT_TRUE(common(terms.back())) << terms.back().toStdString();
        for (int table = 0; table < 2; ++table)
            for (const bool near : {false, true})
                for (const int limit : {4, 40}) {
                    auto [ask, match, what] = askOf(table, terms, near, limit);
                    ask.letterRows = spreadOf(terms.back());
                    const auto got = CommonRows::rows(db, rank, ask, {});
                    ASSERT_TRUE(got) << what;
                    expectRanksOf(db, tableNames[table], match, limit, *got, what);
                    ++answered;
                    nearAnswered += near && !got->empty();
                }
    }
    EXPECT_GT(answered, 0);
    EXPECT_GT(nearAnswered, 0);

    // One letter after a word in fewer than half the rows, or a rarer letter or two, is not
    // this kind: the walk or the statement answers.
    for (const QStringList& terms :
         std::vector<QStringList>{{"kernel", "s"}, {"the", "k"}, {"the", "ke"}}) {
        ASSERT_FALSE(common(terms.front()) && common(terms.back()))
            << terms.join(' ').toStdString();
        for (int table = 0; table < 2; ++table) {
            auto [ask, match, what] = askOf(table, terms, false, 40);
            ask.letterRows = spreadOf(terms.back());
            EXPECT_FALSE(CommonRows::rows(db, rank, ask, {})) << what;
        }
    }
}

// Near each other on both tables at once, each on its own connection, the letter's places read
// once for both statements: each table's rows are FTS5's, in the same order with the same scores.
TEST(CommonRows, BothTablesNearEachOtherRankAsTheFullTextTablesDoFromOneRead) {
    const QString path =
        zipfIndex({"the session s\u00dfo of the parser", "parser t\u00fe\u00fe and session",
                   "session \u0219tream parser the p\u00f8rt session s\u00dfa",
                   "a session of the day, parser far from here and then s\u00dfb"});
    Reading exact(path), stems(path);
    const std::vector<QStringList> queries{
        {"the", "s"},      {"session", "p"}, {"parser", "t"},           {"the", "session", "s"},
        {"session", "pa"}, {"the", "se"},    {"kernel", "parser", "th"}};
    int answered = 0;
    for (const QStringList& terms : queries)
        for (const int limit : {4, 40}) {
            // Patient enough that both statements always meet.
            const auto places = std::make_shared<LetterPlaces>(2, std::chrono::minutes(1));
            auto [exactAsk, exactMatch, exactWhat] = askOf(0, terms, true, limit);
            auto [stemAsk, stemMatch, stemWhat] = askOf(1, terms, true, limit);
            const QString& last = terms.back();
            exactAsk.letterRows = stemAsk.letterRows =
                last.size() == 2
                    ? CommonRows::spreadOf(exact.db, last)
                    : LetterCounts::spreadOf(exact.db, LetterCounts::letterOf(last[0].unicode()));
            exactAsk.letterPlaces = stemAsk.letterPlaces = places;
            auto onStems = std::async(std::launch::async, [&stems, &stemAsk = stemAsk] {
                return CommonRows::rows(stems.db, stems.rank, stemAsk, {});
            });
            const auto got = CommonRows::rows(exact.db, exact.rank, exactAsk, {});
            const auto gotOnStems = onStems.get();
            ASSERT_TRUE(got) << exactWhat;
            ASSERT_TRUE(gotOnStems) << stemWhat;
            expectRanksOf(exact.db, tableNames[0], exactMatch, limit, *got, exactWhat);
            expectRanksOf(stems.db, tableNames[1], stemMatch, limit, *gotOnStems, stemWhat);
            answered += !got->empty() && !gotOnStems->empty();
        }
    EXPECT_GT(answered, 0);
}
