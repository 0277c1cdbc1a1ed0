#include "index/OtherWordRows.h"

#include "IndexTestKit.h"
#include "index/CommonRows.h"
#include "index/FullTextRank.h"
#include "index/LetterCounts.h"
#include "index/SessionHit.h"
#include "index/SessionIndex.h"
#include "index/SessionSearch.h"
#include "index/SessionStore.h"
#include "platform/Clock.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace IndexTestKit;

namespace {

const char* const tableNames[] = {"sessions_fts", "sessions_stem"};

// Rows holding the letters only in tokens whose second character is past ASCII, near the words
// or far from them.
const QStringList moreTexts{"the session s\u00dfo of the parser",
                            "parser t\u00fe\u00fe and session",
                            "session \u0219tream parser the p\u00f8rt session s\u00dfa",
                            "a session of the day, parser far from here and then s\u00dfb"};

} // namespace

// Letters typed one after another after the same words, the other words' rows read once (ahead
// of the first letter, or by it) and kept: each letter's rows are FTS5's, in the same order with
// the same scores, on both tables, with all the words and near each other.
TEST(OtherWordRows, LettersAfterTheSameWordsRankAsTheFullTextTableDoes) {
    Reading reading(zipfIndex(moreTexts));
    SqlDatabase& db = reading.db;
    FullTextRank& rank = reading.rank;
    // Each sequence shares its other words; the first is read ahead where it says so.
    struct Typed {
        QStringList words;
        QStringList letters;
        bool ahead;
    };
    const std::vector<Typed> sequences{{{"the"}, {"s", "se", "s", "p", "pa", "t"}, true},
                                       {{"session"}, {"p", "pa", "s", "t", "th"}, false},
                                       {{"the", "session"}, {"s", "pa", "p"}, true},
                                       {{"sess"}, {"t", "th", "p"}, false},
                                       {{"kernel"}, {"se", "pa"}, true}};
    auto spreadOf = [&db](const QString& prefix) {
        return prefix.size() == 2
                   ? CommonRows::spreadOf(db, prefix)
                   : LetterCounts::spreadOf(db, LetterCounts::letterOf(prefix[0].unicode()));
    };
    int answered = 0;
    for (const Typed& typed : sequences)
        for (int table = 0; table < 2; ++table)
            for (const bool near : {false, true}) {
                const auto held = std::make_shared<OtherWordRows>();
                held->follow({1, 1});
                if (typed.ahead) {
                    auto [ask, match, what] =
                        askOf(table, typed.words + QStringList{"a"}, near, 40);
                    ask.held = held;
                    ask.revision = {1, 1};
                    CommonRows::readAhead(db, rank, ask);
                }
                for (const QString& letter : typed.letters)
                    for (const int limit : {4, 40}) {
                        auto [ask, match, what] =
                            askOf(table, typed.words + QStringList{letter}, near, limit);
                        ask.letterRows = spreadOf(letter);
                        ask.held = held;
                        ask.revision = {1, 1};
                        const auto got = CommonRows::rows(db, rank, ask, {});
                        if (!got)
                            continue; // not this kind (a rarer letter): the statement answers
                        expectRanksOf(db, tableNames[table], match, limit, *got, what);
                        answered += !got->empty();
                    }
            }
    EXPECT_GT(answered, 100);
}

// Typing key by key in one index, whose search keeps the other words' rows from one key to the
// next and reads them ahead as a word ends, answers as a search that starts afresh at every key:
// the same rows, order, scores, passages and titles, through backspaces, a changed earlier word,
// and a new revision of the index between two keys (the first row of a letter written without
// the word before it, a session written that a letter finds first).
TEST(OtherWordRows, TypingAnswersAsAFreshSearchAtEveryKey) {
    const QString path = zipfIndex(moreTexts);
    SessionIndex index(path);
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // Titled with its text, so that it ranks first where it matches.
    // A session written titled with its text, so that it ranks first where it matches.
    auto write = [&index](const QString& id, const QString& text) {
        SessionDocument d = document("pi", id, {text, "ok"}, 1700000000);
        d.title = text;
        index.apply("pi", std::nullopt, {{d, QStringLiteral("s")}});
    };
    // Each step is a key, or a session written: "+id text", or "+first" for the previous key's
    // first row written without its words.
    const std::vector<QStringList> sequences{
        {"p", "pa", "parser", "parser ", "parser s", "parser st", "parser str", "parser st",
         "parser s", "parser ", "parser t", "parser th", "parser the"},
        {"sess ", "sess p", "sess pa", "sess p", "parser p", "parser pa", "parser ", "parser t",
         "parser th"},
        {"sess parser ", "sess parser s", "sess parser p", "sess parse p", "sess parser p"},
        {"parser ", "parser s", "+first", "parser s", "parser st",
         "+new2 parser stone, parser stem, parser step", "parser st", "parser s"},
        {"kernel ", "kernel s", "kernel se", "sess kernel p", "sess kernel pa"}};
    for (const QStringList& steps : sequences)
        for (const int limit : {4, 40}) {
            std::vector<SessionHit> last;
            for (const QString& step : steps) {
                if (step == "+first") {
                    ASSERT_FALSE(last.empty());
                    write(last.front().session.sessionID, "memory sort await start");
                } else if (step.startsWith('+')) {
                    write(step.mid(1).section(' ', 0, 0), step.section(' ', 1));
                }
                if (step.startsWith('+'))
                    continue;
                last = index.search(step, limit, at);
                SessionStore store(path, Clock::system(), 3);
                SessionSearch fresh(store);
                EXPECT_EQ(
                    answerOf(last),
                    answerOf(fresh.search(step, limit, at, SessionSearch::Corrections::Held, {})))
                    << step.toStdString() << " limit " << limit;
            }
        }
}
