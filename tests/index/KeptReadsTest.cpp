#include "IndexTestKit.h"
#include "index/SessionHit.h"
#include "index/SessionIndex.h"
#include "index/SessionRefresh.h"
#include "index/SessionSearch.h"
#include "index/SessionStore.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace IndexTestKit;

namespace {

// The statements of a connection that read every row's letter counts, or every row's length.
struct WholeReads {
    int letters = 0;
    int lengths = 0;
    static int seen(unsigned, void* self, void* statement, void*) {
        const QString sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        auto* reads = static_cast<WholeReads*>(self);
        reads->letters += sql.contains("FROM session_letters ORDER BY id");
        reads->lengths += sql.contains("SELECT id, sz FROM");
        return 0;
    }
};

} // namespace

// What a search read of every row (their letter counts, their lengths) is kept across the index's
// own writes, the rows they wrote read again; a write through another connection, which the
// index cannot tell row by row, has it all read again. Each key answers as a fresh search does.
TEST(KeptReads, OwnWritesReadOnlyTheirRowsAgainAndAnswerAsAFreshSearch) {
    const QString path = zipfIndex({"the session s\u00dfo of the parser", "parser and session"});
    SessionStore store(path, Clock::system(), 3);
    SessionSearch search(store);
    SessionRefresh refresh(store, {});
    WholeReads reads;
    store.onQueue([&] {
        sqlite3_trace_v2(store.db().handle(), SQLITE_TRACE_STMT, &WholeReads::seen, &reads);
    });
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    auto write = [&refresh](const QString& id, const QString& text) {
        SessionDocument d = document("kept", id, {text, "ok"}, 1700000000);
        d.title = text;
        refresh.apply("kept", std::nullopt, {{d, QStringLiteral("s")}});
    };
    // Each step is a key; "+id text" writes a session, "-" removes those written, "*" writes
    // many, "!" writes one through another connection. After each, the whole reads made so far.
    struct Step {
        QString step;
        int wholeReads;
    };
    // The first session rewritten keeps its row, the last of the table, with another length.
    const std::vector<Step> steps{{"+a1 sort stone session step", 0},
                                  {"s", 1},
                                  {"+a1 parser pass pens", 1},
                                  {"p", 1},
                                  {"s", 1},
                                  {"the s", 1},
                                  {"+a2 spare seeds", 1},
                                  {"parser s", 1},
                                  {"-", 1},
                                  {"s", 1},
                                  {"!", 1},
                                  {"s", 2},
                                  {"+a3 sharp start", 2},
                                  {"s", 2},
                                  {"*", 2},
                                  {"s", 3},
                                  {"the s", 3}};
    for (const auto& [step, wholeReads] : steps) {
        if (step.startsWith('+')) {
            write(step.mid(1).section(' ', 0, 0), step.section(' ', 1));
        } else if (step == "-") {
            refresh.apply("kept", QSet<QString>(), {});
        } else if (step == "*") {
            // More rows at once than the store tells one by one.
            std::vector<std::pair<SessionDocument, QString>> many;
            for (int i = 0; i < 4100; ++i)
                many.push_back(
                    {document("many", QString::number(i), {i % 3 ? "small step" : "the sea", "ok"}),
                     "s"});
            refresh.apply("many", std::nullopt, many);
        } else if (step == "!") {
            SessionIndex other(path);
            other.apply("other", std::nullopt,
                        {{document("other", "o1", {"seven sessions sold", "ok"}), "s"}});
        } else {
            for (const int limit : {4, 40}) {
                const auto got =
                    search.search(step, limit, at, SessionSearch::Corrections::Held, {});
                SessionStore freshStore(path, Clock::system(), 3);
                SessionSearch fresh(freshStore);
                EXPECT_EQ(
                    answerOf(got),
                    answerOf(fresh.search(step, limit, at, SessionSearch::Corrections::Held, {})))
                    << step.toStdString() << " limit " << limit;
            }
        }
        EXPECT_EQ(reads.letters, wholeReads) << "letter counts after " << step.toStdString();
        EXPECT_EQ(reads.lengths, wholeReads) << "lengths after " << step.toStdString();
    }
    store.onQueue([&] { sqlite3_trace_v2(store.db().handle(), 0, nullptr, nullptr); });
}
