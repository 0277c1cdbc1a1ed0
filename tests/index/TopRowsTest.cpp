#include "index/TopRows.h"

#include "IndexTestKit.h"
#include "index/FullTextPlaces.h"
#include "index/FullTextRank.h"
#include "index/FullTextSnippet.h"
#include "index/FullTextTokens.h"
#include "index/IndexSchema.h"
#include "index/LetterCounts.h"
#include "index/SessionHit.h"
#include "index/SessionIndex.h"
#include "index/SessionSearch.h"
#include "index/SessionStore.h"
#include "index/StemPrefix.h"
#include "platform/Clock.h"
#include "platform/SqlDatabase.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>

using namespace IndexTestKit;

namespace {

const char* const tableNames[] = {"sessions_fts", "sessions_stem"};
const std::vector<double> weights{10.0, 4.0, 3.0, 1.0};

struct Ranked {
    std::int64_t row = 0;
    double rank = 0;
    std::optional<QString> snippet, title;
};

// FTS5's own answer: the statement's best rows, ties in row order, and their passages.
std::vector<Ranked> reference(SqlDatabase& db, const char* table, const QString& match, int limit) {
    std::vector<Ranked> out;
    for (const auto& [row, rank] : rankedRows(db, table, match, limit))
        out.push_back({row, rank, {}, {}});
    for (Ranked& r : out) {
        SqlStatement p(db,
                       QString("SELECT sessionsnippet(%1, 1, ?1, ?2, '\u2026', 16, 3), "
                               "highlight(%1, 0, ?1, ?2) FROM %1 WHERE %1 MATCH ?3 AND rowid = ?4")
                           .arg(table),
                       {QString(SessionHit::markStart), QString(SessionHit::markEnd), match,
                        std::int64_t(r.row)});
        EXPECT_TRUE(p.step());
        r.snippet = p.optionalText(0);
        r.title = p.optionalText(1);
    }
    return out;
}

// The Zipf sessions, and a few with words whose first two letters stemming changes.
QString zipfIndex() {
    return IndexTestKit::zipfIndex({"the parser eyed the stream, either way",
                                    "deploy ays and aed to the cache: aim at oil",
                                    "recover oing ied yyed yy in the session",
                                    "eying the thread's eight sessions", "the Eyed Ays restored"});
}

// The search's answers over the index file, with the stem table's statements shortened as the
// search does and with every one of them asked of FTS5, are the same: rows, order, scores,
// passages and marked titles, for few rows and many.
void expectAnswersAsAsked(const QString& path, const QStringList& queries) {
    SessionStore store(path, Clock::system(), 3);
    SessionSearch shortened(store), asked(store, SessionSearch::Stems::Asked);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (const int limit : {4, 40}) {
        for (const QString& query : queries) {
            const QStringList want =
                answerOf(asked.search(query, limit, at, SessionSearch::Corrections::Held, {}));
            const QStringList got =
                answerOf(shortened.search(query, limit, at, SessionSearch::Corrections::Held, {}));
            EXPECT_EQ(got, want) << query.toStdString() << " limit " << limit;
        }
    }
}

} // namespace

// For queries whose last word is one letter, the rows ranked outside FTS5 are FTS5's: the same
// rows in the same order, the same scores, the same passages and marked titles, on both tables,
// with all the words or near each other. A letter in half the rows or more is ranked with or
// without the rows' letter counts (an older file has none); a rarer one, in few rows, in under
// half or in none, only with them, which give its weight exactly.
TEST(TopRows, RanksAndMarksAsTheFullTextTableDoes) {
    const QString path = TestEnvironment::home() + "/s.db";
    {
        SessionIndex index(path);
        index.apply("pi", std::nullopt, [] {
            std::vector<std::pair<SessionDocument, QString>> all;
            for (const SessionDocument& d : zipfSessions())
                all.emplace_back(d, "s");
            return all;
        }());
    }
    Reading reading(path);
    SqlDatabase& db = reading.db;
    FullTextRank& rank = reading.rank;
    const std::int64_t rows = reading.rows;

    std::vector<QStringList> queries{{"recover", "s"},
                                     {"parser", "t"},
                                     {"sta", "s"},

                                     {"cache", "m", "s"},
                                     {"search", "sort", "s"},
                                     {"st", "sc", "t"},
                                     {"v2", "s"},
                                     {"404", "t"},
                                     {"foo", "bar", "s"},
                                     {"well", "known", "t"},
                                     {"resume", "s"},
                                     {"strasse", "t"},
                                     {"caf", "s"},
                                     {"\u65e5\u672c", "s"},
                                     {"\u0441\u0435\u0440\u0432\u0435\u0440", "t"},
                                     {"\u0939\u093f\u0928\u094d\u0926\u0940", "s"},
                                     {"\u03c3\u03c6\u03ac\u03bb\u03bc\u03b1", "p"},
                                     {"pa\"rser", "s"},
                                     {"deploy", "2"},
                                     {"search", "c"},
                                     {"x86", "t"},
                                     {"nosuchword", "s"}};
    // Letters in under half the rows, after common and rare words, and a common pair.
    const std::vector<QStringList> later{
        {"session", "k"}, {"parser", "q"}, {"token", "x"},   {"parser", "n"},
        {"stream", "w"},  {"st", "m"},     {"deploy", "i"},  {"stream", "u"},
        {"token", "l"},   {"cache", "j"},  {"session", "y"}, {"deploy", "staging", "k"},
        {"session", "x"}, {"stream", "x"}};
    const std::size_t firstLater = queries.size();
    queries.insert(queries.end(), later.begin(), later.end());
    // The shares of rows the letters compared were in: each kind must have been ranked here.
    bool fewRows = false, middling = false, noRows = false, nearRanked = false;
    int compared = 0;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const QStringList& terms = queries[q];
        const bool mayHandOver = q >= firstLater;
        const QString letter = terms.back();
        SqlStatement count(db, "SELECT count(*) FROM sessions_fts WHERE sessions_fts MATCH ?",
                           {SessionIndex::phrase(letter)});
        ASSERT_TRUE(count.step());
        const std::int64_t having = count.integer(0);
        const auto spread = LetterCounts::spreadOf(db, LetterCounts::letterOf(letter[0].unicode()));
        ASSERT_TRUE(spread) << letter.toStdString();
        ASSERT_EQ(spread->having, having) << letter.toStdString();
        ASSERT_EQ(spread->rows, rows);
        // Without the counts only a letter of settled weight is ranked outside.
        const int known = 2 * having >= rows ? 2 : 1;
        for (int counted = 0; counted < known; ++counted)
            for (int table = 0; table < 2; ++table) {
                for (const bool near : {false, true}) {
                    for (const int limit : {4, 40}) {
                        auto [ask, match, what] = askOf(table, terms, near, limit);
                        if (counted == 0)
                            what += " counted";
                        const std::vector<Ranked> want =
                            reference(db, tableNames[table], match, limit);
                        ask.open = QString(SessionHit::markStart);
                        ask.close = QString(SessionHit::markEnd);
                        if (counted == 0)
                            ask.letterRows = spread;
                        const auto got =
                            TopRows::rows(db, rank, ask,
                                          [&](const QString& others, int n) {
                                              std::vector<SearchPasses::Row> out;
                                              for (const Ranked& r :
                                                   reference(db, tableNames[table], others, n)) {
                                                  SearchPasses::Row row;
                                                  row.session.ref = r.row;
                                                  row.rank = r.rank;
                                                  out.push_back(row);
                                              }
                                              return std::optional(out);
                                          },
                                          {});
                        // Where the top cannot be had from the rows worth reading, the
                        // statement answers: near each other, whose matches are fewer than the
                        // other words' alone, or for the later queries, whose other words are
                        // common or whose letter is rare.
                        if (!got && (near || mayHandOver))
                            continue;
                        ASSERT_TRUE(got) << what;
                        ASSERT_EQ(got->size(), want.size()) << what;
                        std::vector<qint64> refs;
                        for (const SearchPasses::Row& row : *got)
                            refs.push_back(row.session.ref);
                        const auto passages = TopRows::passages(db, ask, refs);
                        ASSERT_TRUE(passages) << what;
                        for (std::size_t i = 0; i < want.size(); ++i) {
                            const SearchPasses::Row& row = (*got)[i];
                            ASSERT_EQ(row.session.ref, want[i].row) << what << " #" << i;
                            EXPECT_NEAR(row.rank, want[i].rank, 1e-12 * std::abs(want[i].rank))
                                << what << " #" << i;
                            const auto passage = passages->find(row.session.ref);
                            ASSERT_NE(passage, passages->end()) << what;
                            EXPECT_EQ(passage->second.snippet, want[i].snippet)
                                << what << " #" << i;
                            EXPECT_EQ(passage->second.title, want[i].title) << what << " #" << i;
                        }
                        compared += static_cast<int>(want.size());
                        if (counted == 0 && !want.empty()) {
                            fewRows = fewRows || (having > 0 && 5 * having < rows);
                            middling = middling || (4 * having > rows && 2 * having < rows);
                        }
                        noRows = noRows || having == 0;
                        nearRanked = nearRanked || (near && !want.empty());
                    }
                }
            }
    }
    EXPECT_GT(compared, 0);

    // A word in every row scores alike in each, within the letter's bound all the way down the
    // rows worth reading: the top cannot settle there, and the walk hands over to the statement
    // after one statement of the other words, not two.
    {
        TopRows::Ask ask;
        ask.table = tableNames[0];
        ask.terms = {"the", "w"};
        ask.limit = 40;
        ask.columnWeights = weights;
        ask.letterRows = LetterCounts::spreadOf(db, 'w');
        int statements = 0;
        const auto got =
            TopRows::rows(db, rank, ask,
                          [&](const QString& others, int n) {
                              ++statements;
                              std::vector<SearchPasses::Row> out;
                              for (const Ranked& r : reference(db, tableNames[0], others, n)) {
                                  SearchPasses::Row row;
                                  row.session.ref = r.row;
                                  row.rank = r.rank;
                                  out.push_back(row);
                              }
                              return std::optional(out);
                          },
                          {});
        EXPECT_FALSE(got);
        EXPECT_EQ(statements, 1);
    }
    EXPECT_TRUE(fewRows);
    EXPECT_TRUE(middling);
    EXPECT_TRUE(noRows);
    EXPECT_TRUE(nearRanked);
}

// The prefixes of two letters that stemming keeps, as the stem table's own tokenizer stems every
// word of the fixture and of the dictionary, every word of up to four letters and digits, and
// every two with each ending the stemmer takes off: two letters are kept exactly when no word
// beginning with them stems to one that does not, nor the other way. The first letter always is.
TEST(TopRows, StemmingKeepsTheTwoLettersItsTokenizerKeeps) {
    const QString path = zipfIndex();
    SqlDatabase db;
    ASSERT_EQ(db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY), SQLITE_OK);
    const FullTextTokens exact(db, false), stemmed(db, true);
    ASSERT_TRUE(exact.isOpen() && stemmed.isOpen());
    std::string text;
    SqlStatement vocabulary(db, "CREATE VIRTUAL TABLE temp.words USING fts5vocab(main, "
                                "sessions_fts, row)");
    vocabulary.step();
    ASSERT_FALSE(vocabulary.failed());
    SqlStatement words(db, "SELECT term FROM temp.words");
    while (words.step())
        text += words.text(0).toStdString() + ' ';
    QFile dictionary("/usr/share/dict/words");
    ASSERT_TRUE(dictionary.open(QIODevice::ReadOnly));
    text += dictionary.readAll().toStdString();
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (const char a : alphabet)
        for (const char b : alphabet)
            for (const char c : alphabet) {
                text += {' ', a, b, c};
                for (const char d : alphabet)
                    text += {' ', a, b, c, d};
                for (const char* ending :
                     {"s", "es", "ies", "sses", "ed", "eds", "eed", "eeds", "ing", "ings", "y",
                      "ys", "yed", "ying", "yings", "ied", "ational", "ement", "ly"})
                    text += std::string{' ', a, b} + ending + " " + std::string{a, b, c} + ending;
            }
    // Each token of the text stemmed on its own, as the stem table's tokenizer stems it there.
    std::set<std::string> changed;
    std::string stem;
    const int rc = exact.document(text, [&](std::string_view token, int, int) {
        stem.clear();
        stemmed.document(token, [&stem](std::string_view s, int, int) { stem = s; });
        EXPECT_EQ(stem.substr(0, 1), token.substr(0, 1)) << token;
        if (stem.substr(0, 2) != token.substr(0, 2)) {
            changed.emplace(token.substr(0, 2));
            changed.insert(stem.substr(0, 2));
        }
    });
    ASSERT_EQ(rc, SQLITE_OK);
    for (const char a : alphabet) {
        EXPECT_TRUE(SessionSearch::stemsKeep(QString(QChar(a))));
        for (const char b : alphabet) {
            const QString two = QString(QChar(a)) + QChar(b);
            const bool kept = !changed.count(two.toStdString());
            EXPECT_EQ(SessionSearch::stemsKeep(two), kept) << two.toStdString();
            EXPECT_EQ(SessionSearch::stemsKeep(two.toUpper()), kept) << two.toStdString();
        }
    }
    for (const char* other : {"abc", "\u00e7a", "a\u00e9", "\u65e5\u672c", "a-", ""})
        EXPECT_FALSE(SessionSearch::stemsKeep(other)) << other;
}

// A search whose words have one or two letters, alone, together or after other words, answers
// as it does with every statement of the stem table asked of FTS5: the same rows in the same
// order, the same scores, the same passages and marked titles, for few rows and many. Some
// two-letter prefixes begin words in half the rows or more and some in fewer; some are changed
// by stemming in a few words; after words whose stems alone match, the stem table's rows and
// passages are those shown; after words common or rare, those two letters ranked outside FTS5
// answer as FTS5 does.
TEST(TopRows, ShortWordsAnswerAsTheStemTableAskedDoes) {
    const QStringList queries{"re",
                              "st",
                              "pa",
                              "th",
                              "de",
                              "sy",
                              "wo",
                              "qu",
                              "Re",
                              "v2",
                              "40",
                              "ei",
                              "ai",
                              "ey",
                              "oi",
                              "yy",
                              "ie",
                              "re st",
                              "st re pa",
                              "s re",
                              "re s",
                              "ai re",
                              "parser st",
                              "sessions re",
                              "the se",
                              "session pa",
                              "the session pa",
                              "kernel se",
                              "kernel parser th",
                              "sessions Se",
                              "the ei",
                              "the zq",
                              "deploying st",
                              "threads pa",
                              "caches de",
                              "recovered sy",
                              "parsers wo",
                              "streams qu",
                              "sessions ey",
                              "recovering ai",
                              "sessions ei",
                              "cuts de",
                              "parser re st",
                              "re parsers",
                              "sessions st re",
                              "deployed th",
                              "eyes se",
                              "restoring Re"};
    expectAnswersAsAsked(zipfIndex(), queries);
}

namespace {

// Texts whose words meet each stemming rule that can change a word's first letters: a stem
// shorter than the prefix, "y" turned "i", an "e" gained, "biliti" to "ble", doubled letters
// undone; and words past ASCII.
const QStringList stemmedTexts{
    "return the command and coming home, hoping to say it, ties",
    "return comments they say: using the rated file; sensibility",
    "return commit, hoped for dying ties and cries, abbiliti",
    "return common happy users of sizing troubled filing; agreed",
    "return comes hopping, said the user, rate of relational feed",
    "return compile caf\u00e9s na\u00efve they dried the rating, rolling",
    "return conditional use; uses useful abilities, troubling",
    "return come again, hope lying happy, say says saying; ating izing",
    "other text: flies fly dry, trouble, sized, hopeful hopes, comely",
    "nothing here, feed needs hopped cri cry ayed valued values"};

// Each row's places of a statement on a table, all its phrases together, by row.
std::map<std::int64_t, std::vector<std::int64_t>> placesOf(SqlDatabase& db, const char* table,
                                                           const QString& match) {
    std::map<std::int64_t, std::vector<std::int64_t>> out;
    SqlStatement q(db,
                   QString("SELECT rowid, sessionplaces(%1) FROM %1 WHERE %1 MATCH ?")
                       .arg(table)
                       .toUtf8()
                       .constData(),
                   {match});
    std::vector<std::vector<std::int64_t>> lists;
    while (q.step()) {
        EXPECT_TRUE(FullTextPlaces::unpack(q.view(1), lists));
        std::vector<std::int64_t>& places = out[q.integer(0)];
        for (const auto& list : lists)
            places.insert(places.end(), list.begin(), list.end());
        std::sort(places.begin(), places.end());
    }
    EXPECT_FALSE(q.failed());
    return out;
}

} // namespace

// For every prefix of three to six letters of these words and of their stems, the words found
// to differ are exactly what sets the stem table's places apart from the exact table's: its
// places of the prefix are the exact table's, without those of the words whose stems do not
// begin with it, with those of the words whose stems do. A prefix that stemming changes is not
// told.
TEST(StemPrefix, WordsWhoseStemsDifferAreAllThatSetTheTablesApart) {
    const QString path = IndexTestKit::zipfIndex(stemmedTexts);
    Reading reading(path);
    SqlDatabase& db = reading.db;
    ASSERT_TRUE(SqlStatement::exec(db, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.session_words "
                                       "USING fts5vocab(main, sessions_fts, row)"));
    std::set<std::string> prefixes;
    for (const bool stemmed : {false, true}) {
        const FullTextTokens tokens(db, stemmed);
        for (const QString& text : stemmedTexts)
            tokens.document(text.toStdString(), [&](std::string_view token, int, int) {
                for (std::size_t n = 3; n <= 6 && n <= token.size(); ++n)
                    prefixes.emplace(token.substr(0, n));
            });
    }
    auto quoted = [](const QStringList& words) {
        QStringList out;
        for (const QString& word : words)
            out << "\"" + word + "\"";
        return out.join(" OR ");
    };
    bool fewer = false, more = false, same = false;
    for (const std::string& prefix : prefixes) {
        const auto words = StemPrefix::wordsOf(db, QString::fromStdString(prefix));
        const auto stems =
            placesOf(db, "sessions_stem", "\"" + QString::fromStdString(prefix) + "\"*");
        if (!words) {
            // Stemming changes the prefix itself.
            std::string asked;
            FullTextTokens(db, true).prefixQuery(
                prefix, [&](std::string_view token, int, int) { asked = token; });
            EXPECT_NE(asked, prefix);
            continue;
        }
        fewer = fewer || !words->fewer.isEmpty();
        more = more || !words->more.isEmpty();
        same = same || (words->fewer.isEmpty() && words->more.isEmpty() && !stems.empty());
        auto want = placesOf(db, "sessions_fts", "\"" + QString::fromStdString(prefix) + "\"*");
        if (!words->fewer.isEmpty())
            for (const auto& [row, places] : placesOf(db, "sessions_fts", quoted(words->fewer))) {
                std::vector<std::int64_t>& kept = want[row];
                std::vector<std::int64_t> left;
                std::set_difference(kept.begin(), kept.end(), places.begin(), places.end(),
                                    std::back_inserter(left));
                kept = left;
            }
        if (!words->more.isEmpty())
            for (const auto& [row, places] : placesOf(db, "sessions_fts", quoted(words->more))) {
                std::vector<std::int64_t>& kept = want[row];
                kept.insert(kept.end(), places.begin(), places.end());
                std::sort(kept.begin(), kept.end());
            }
        std::erase_if(want, [](const auto& row) { return row.second.empty(); });
        EXPECT_EQ(stems, want) << prefix << ": " << quoted(words->fewer).toStdString() << " / "
                               << quoted(words->more).toStdString();
    }
    EXPECT_TRUE(fewer);
    EXPECT_TRUE(more);
    EXPECT_TRUE(same);
}

// Words of three letters or more that the stem table matches as the exact one does leave its
// statements out, alone and before or after short words, with all the words or near each other:
// the search answers as it does with every statement of the stem table asked of FTS5. Beside
// them, words whose stems differ in a few words ("hope", "sai", "usi") and words that stemming
// changes ("ties", "value").
TEST(StemPrefix, WordsTheStemsKeepAnswerAsTheStemTableAskedDoes) {
    const QStringList queries{"return",     "return com",  "com",       "comm",
                              "return c",   "return co",   "hop",       "hope",
                              "sai",        "say",         "usi",       "use",
                              "ties",       "value",       "valu",      "parser st",
                              "session",    "the session", "sessions",  "the com",
                              "return hop", "caf",         "troubl",    "rate",
                              "rati",       "return th",   "stream pa", "deploy staging s"};
    expectAnswersAsAsked(IndexTestKit::zipfIndex(stemmedTexts), queries);
}
