/*
 * Builds the data that index tests search and the yardsticks they compare answers with. Two fixed
 * generators make session documents, one a mixed corpus with hand-made edge cases and one with
 * Zipf-distributed words, and helpers store them through SessionIndex. Other helpers pose one
 * question both as an FTS5 match and as a CommonRows ask, and check the rows against the full-text
 * table's own ranking. The generators carry their state from one draw to the next, so adding,
 * dropping or reordering a draw changes every later document and whatever was recorded from it.
 */
#include "IndexTestKit.h"

#include "index/FullTextSnippet.h"
#include "index/IndexSchema.h"
#include "index/SessionIndex.h"
#include "platform/SqlStatement.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace IndexTestKit {

// Creates missing folders and replaces old content. The ASSERT returns from this helper only, so
// after a failure the calling test goes on unless it checks for one.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Runs the statements on a connection of its own, creating the database and its folder when they
// are missing.
void sql(const QString& database, const QString& statements) {
    QDir().mkpath(QFileInfo(database).absolutePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed, and the connection is closed before
    // the ASSERT, which would otherwise return with it still open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// Sets access and modification time alike. 1500 ms becomes 1 s and 500000 microseconds; millis
// must not be negative, as the remainder would then be negative too.
void touch(const QString& path, qint64 millis) {
    timeval times[2];
    times[0].tv_sec = times[1].tv_sec = millis / 1000;
    times[0].tv_usec = times[1].tv_usec = (millis % 1000) * 1000;
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// Turns alternate by position, the user's first: three texts give user, assistant, user. The
// session starts a minute before its update time.
SessionDocument document(const QString& harness, const QString& id,
                         const QStringList& userThenAssistant, qint64 updatedSeconds) {
    SessionDocument d;
    d.harness = harness;
    d.sessionID = id;
    d.started = QDateTime::fromSecsSinceEpoch(updatedSeconds - 60, Qt::UTC);
    d.updated = QDateTime::fromSecsSinceEpoch(updatedSeconds, Qt::UTC);
    for (qsizetype i = 0; i < userThenAssistant.size(); ++i)
        d.turns.push_back({i % 2 == 0 ? "user" : "assistant", userThenAssistant[i]});
    return d;
}

// Corpus sessions are dated back from this fixed moment and not from the clock, so their dates are
// the same in each run.
const qint64 corpusNow = 1500000000; // July 2017

namespace {

// A small deterministic generator, the same on every machine.
struct Dice {
    // Must not start at zero: shifts and exclusive ors of zero give zero forever.
    quint64 state;
    quint64 next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // Gives 0 to n - 1 and needs n above 0. Each call moves the state on, even when its result is
    // thrown away.
    int below(int n) { return static_cast<int>(next() % static_cast<quint64>(n)); }
};

// The order of the words matters, since sentence() favours the early ones and corpus() takes
// folder names from the first 60.
const QStringList& corpusWords() {
    static const QStringList words =
        QString("deploy deployed deploying deployment parse parser parsers parsing parsed token "
                "tokens tokenizer tokenize login logins logout build builds building builder test "
                "tests testing tested cache caching cached database databases migrate migration "
                "migrating index indexes indexing indexed search searching searched render "
                "renderer rendering schema query queries crash crashes crashed fix fixed fixes "
                "error errors memory thread threads threading socket sockets timeout window "
                "windows panel button keyboard shortcut upload download config configuration "
                "server servers client network proxy certificate encrypt encryption compress "
                "compression stream streaming staging release rollback branch merge commit review "
                "lint format refactor module loader plugin widget layout font color shader texture "
                "buffer vector matrix latency profile benchmark budget invoice payment customer "
                "account session sessions page pages route router handler middleware the a of to "
                "in and for with on it is was this that what how why did")
            .split(' ');
    return words;
}

QString sentence(Dice& dice, int words) {
    const QStringList& vocabulary = corpusWords();
    QStringList out;
    for (int i = 0; i < words; ++i) {
        // Earlier words are more common: the square of a uniform pick leans low.
        const int a = dice.below(vocabulary.size()), b = dice.below(vocabulary.size());
        // The lower of two picks wins. Among 100 words the first would come up 199 times in 10,000
        // and the last once.
        out << vocabulary[std::min(a, b)];
    }
    return out.join(' ');
}

} // namespace

// Makes 320 random sessions and then the hand-made ones, in the same order and with the same
// content on each call, because the dice start from a fixed state.
std::vector<SessionDocument> corpus() {
    static const QStringList harnesses{"claude-code", "codex", "opencode", "pi"};
    Dice dice{0x9e3779b97f4a7c15ULL};
    std::vector<SessionDocument> out;
    for (int s = 0; s < 320; ++s) {
        // Harnesses take turns by number, so s004 is claude-code, s009 codex and s011 pi. The
        // picks in storeCorpus rely on this.
        const QString harness = harnesses[s % harnesses.size()];
        QStringList turns;
        // Gives 2 to 14 turns, each of 5 to 60 words.
        const int count = 2 + dice.below(13);
        for (int t = 0; t < count; ++t)
            turns << sentence(dice, 5 + dice.below(56));
        // The last update lies up to 120 days before corpusNow.
        SessionDocument d = document(harness, QString("s%1").arg(s, 3, 10, QChar('0')), turns,
                                     corpusNow - dice.below(120 * 86400));
        // About one session in three gets a title, of 3 to 6 words, and about two in three get a
        // folder.
        if (dice.below(3) == 0)
            d.title = sentence(dice, 3 + dice.below(4));
        if (dice.below(3) != 0)
            d.cwd = "/home/dev/" + corpusWords()[dice.below(60)];
        if (dice.below(5) == 0) {
            std::vector<SessionDocument::Turn> turns(d.turns.begin(), d.turns.end());
            // The second turn exists in each session here, as count is at least 2. It would have
            // been the assistant's.
            turns[1].role = "toolResult";
            d.turns = turns;
        }
        out.push_back(std::move(d));
    }
    auto add = [&](const QString& id, const QStringList& turns, const QString& title = {}) {
        // Dates step back an hour per document already in the list, starting over after 50: the
        // first one added, at 320, is 20 hours old.
        SessionDocument d = document("pi", id, turns, corpusNow - 3600 * (out.size() % 50));
        if (!title.isEmpty())
            d.title = title;
        out.push_back(std::move(d));
    };
    // Past the 600 kept turns: the words of the last turns are still found.
    QStringList many;
    // Only the last 50 of the 700 turns hold "quasar beacon", so a query for it depends on the end
    // of the conversation being indexed.
    for (int t = 0; t < 700; ++t)
        many << (t < 650 ? sentence(dice, 3) : "quasar beacon " + sentence(dice, 2));
    add("many-turns", many);
    // Past the column cap: texts cut at 4000 characters, the column at 200,000.
    QStringList big;
    // Even "filler0 ", 8 characters repeated 700 times, makes 5600, past the cut for one text. The
    // 60 turns of one side, cut to 4000 each, would still make 240,000, past the column's cap.
    for (int t = 0; t < 120; ++t)
        big << (t == 110 ? "nebula " : "") + QString("filler%1 ").arg(t).repeated(700);
    add("big-texts", big, "Large transcript");
    // Lines, empty texts, one side only, other scripts and marks of their own.
    add("lines", {"first line\nsecond parser line\r\nthird", "", "reply one\n\nreply two"});
    add("empty-first", {"", "deploy notes", "", "parser"});
    // The empty reply keeps its place in the alternation, so both prompts count as the user's.
    add("prompts-only", {"rollback the release", "", "rollback again"});
    add("scripts",
        {"caf\u00e9 r\u00e9sum\u00e9 na\u00efve Stra\u00dfe",
         "\u65e5\u672c\u8a9e \u30c6\u30b9\u30c8", "emoji \U0001F680 launch",
         "\u0394\u03ad\u03bb\u03c4\u03b1 greek"},
        "Caf\u00e9 / r\u00e9sum\u00e9 notes");
    add("marks", {QString("odd \u0001marks\u0002 inside"), "box \u2500\u2500 drawing"});
    // Here "loginpage" is a word of its own, so a query for it has a literal match as well as the
    // two words run together.
    add("joined", {"loginpage fails after deploy", "tokenstream ok"});
    return out;
}

// Many queries are tied to corpus(): "quasar", "nebula" and "filler119" occur in its hand-made
// sessions, and "cafe" and "strasse" ask without accents for words stored with them. "fix the" and
// "fix the " differ by the closing space on purpose.
QStringList corpusQueries() {
    return {// plain words
            "parser", "deploy", "login", "database", "timeout", "certificate", "quasar", "nebula",
            "filler119", "caf\u00e9", "cafe", "resume", "strasse", "\u65e5\u672c\u8a9e", "delta",
            "dev", "marks", "rendering", "Parser",
            // prefixes, as typed
            "p", "pa", "par", "pars", "de", "dep", "depl", "lo", "tok", "da", "ca", "r\u00e9", "qu",
            "fil", "neb", "x",
            // several words
            "parser crash", "deploy staging server", "login timeout", "fix the build",
            "network proxy certificate", "cache memory thread", "token parse fail", "quasar beacon",
            "parser deploy tok", "widget layout font color shader", "loginpage deploy",
            // misspelt and run together
            "parsre", "deplyo", "databse", "certficate", "migraton", "tokenizerr", "serverclient",
            "buildtest", "loginpage", "renderring", "shadre",
            // stop words and stray syntax
            "the", "fix the", "fix the ", "what did i do", "!!!", "NEAR( tokenizer",
            "tokenizer\" OR \"deploying*", "a-b c_d"};
}

void storeCorpus(SessionIndex& index) {
    const std::vector<SessionDocument> documents = corpus();
    for (const QString& harness : QStringList{"claude-code", "codex", "opencode", "pi"}) {
        std::vector<std::pair<SessionDocument, QString>> own;
        // Each apply gets the documents of its own harness only, in corpus order.
        for (const SessionDocument& d : documents)
            if (d.harness == harness)
                own.emplace_back(d, "s");
        index.apply(harness, std::nullopt, own);
    }
    // Picks name sessions by key, harness and id joined by a colon, and are recorded once the
    // sessions are stored. The counts differ, so that the sessions don't all weigh the same.
    const std::pair<const char*, int> picks[] = {
        {"claude-code:s004", 7}, {"codex:s009", 1}, {"pi:s011", 3}, {"pi:lines", 2}};
    for (const auto& [key, times] : picks)
        for (int i = 0; i < times; ++i)
            index.recordPick(key);
}

// Stores the Zipf sessions and the given texts in one apply and returns the database's path for
// the caller to open. The path is fixed within the test's home, so a second call in the same test
// works on the same file.
QString zipfIndex(const QStringList& more) {
    const QString path = TestEnvironment::home() + "/s.db";
    SessionIndex index(path);
    std::vector<std::pair<SessionDocument, QString>> all;
    for (const SessionDocument& d : zipfSessions())
        all.emplace_back(d, "s");
    // Each text becomes the user's turn of a session named more0, more1 and so on, answered by
    // "ok".
    for (qsizetype i = 0; i < more.size(); ++i)
        all.emplace_back(document("pi", QString("more%1").arg(i), {more[i], "ok"}, 1700000000),
                         "s");
    index.apply("pi", std::nullopt, all);
    return path;
}

// Opens the file read-only and sets up on this connection what ranking needs. The open comes first
// because the later steps work on the connection, and SQL functions belong to the connection they
// are installed on.
Reading::Reading(const QString& path) {
    EXPECT_EQ(db.open(QFile::encodeName(path), SQLITE_OPEN_READONLY), SQLITE_OK);
    IndexSchema::prepare(db);
    rank.install(db, "sessions_fts");
    FullTextSnippet::install(db);
    // FTS5 keeps one docsize row per indexed document, so this counts the documents without
    // reading their text.
    SqlStatement all(db, "SELECT count(*) FROM sessions_fts_docsize");
    EXPECT_TRUE(all.step());
    rows = all.integer(0);
}

// Asks the full-text table itself for the expected ranking. The inner query takes the best rows,
// lowest score first, and the outer one puts equal scores in rowid order. Which rows get in when a
// tie straddles the limit is up to the inner query.
std::vector<std::pair<std::int64_t, double>> rankedRows(SqlDatabase& db, const char* table,
                                                        const QString& match, int limit) {
    std::vector<std::pair<std::int64_t, double>> out;
    // The table's name is put into the text because SQL can't bind identifiers; the match and the
    // limit are bound. The weights must be the same as columnWeights in askOf, or the two rankings
    // would score differently.
    SqlStatement q(db,
                   QString("SELECT rowid, score FROM (SELECT rowid, sessionrank(%1, 10.0, 4.0, "
                           "3.0, 1.0) AS score FROM %1 WHERE %1 MATCH ? ORDER BY score LIMIT ?) "
                           "ORDER BY score, rowid")
                       .arg(table),
                   {match, std::int64_t(limit)});
    while (q.step())
        out.emplace_back(q.integer(0), q.real(1));
    // The loop also ends when a step fails, which would otherwise pass for a shorter list.
    EXPECT_FALSE(q.failed());
    return out;
}

void expectRanksOf(SqlDatabase& db, const char* table, const QString& match, int limit,
                   const std::vector<std::pair<std::int64_t, double>>& got,
                   const std::string& what) {
    const auto want = rankedRows(db, table, match, limit);
    // Checked first, since the loop indexes got by the length of want.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].first, want[r].first) << what << " #" << r;
        // The tolerance is relative, as sums added in another order may differ in their last bits:
        // a score of -2.5 may be off by 2.5e-12, while a score of 0 must match exactly.
        EXPECT_NEAR(got[r].second, want[r].second, 1e-12 * std::abs(want[r].second))
            << what << " #" << r;
    }
}

// The match and the ask must mean the same thing, since tests compare their results. table is 0
// for the words as written or 1 for their stems.
Asked askOf(int table, const QStringList& terms, bool near, int limit) {
    static const char* const names[] = {"sessions_fts", "sessions_stem"};
    QStringList phrases;
    for (const QString& term : terms)
        phrases << SessionIndex::phrase(term);
    Asked asked;
    // Phrases side by side must all occur in a row. NEAR also wants them close together, with at
    // most 10 tokens between.
    asked.match = near ? "NEAR(" + phrases.join(' ') + ", 10)" : phrases.join(' ');
    asked.what =
        asked.match.toStdString() + " on " + names[table] + " limit " + std::to_string(limit);
    asked.ask.table = names[table];
    asked.ask.stems = table == 1;
    asked.ask.terms = terms;
    asked.ask.near = near;
    asked.ask.limit = limit;
    asked.ask.columnWeights = {10.0, 4.0, 3.0, 1.0};
    return asked;
}

// Puts each hit on one line, in order, so that answers can be compared as text. Twelve significant
// digits keep the score telling while leaving out differences in the last bits.
QStringList answerOf(const std::vector<SessionHit>& hits) {
    QStringList out;
    for (const SessionHit& hit : hits)
        out << hit.session.key + " | " + hit.markedTitle + " | " + hit.snippet + " | " +
                   QString::number(hit.score, 'g', 12);
    return out;
}

void expectFixture(const QString& relative, const QByteArray& actual) {
    const QString path = TestEnvironment::fixture(relative);
    // With this variable set to 1 the fixture is rewritten from the actual output and nothing is
    // compared, so a pass in that mode proves nothing.
    if (qgetenv("CORVANE_WRITE_FIXTURES") == "1") {
        write(path, actual);
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> expected = file.readAll().split('\n');
    const QList<QByteArray> lines = actual.split('\n');
    // Goes on to the end of the longer side, with "(nothing)" standing in for the shorter, so a
    // missing or extra line is reported by its number. It stops at the first difference.
    for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i) {
        const QByteArray want = i < expected.size() ? expected[i] : "(nothing)";
        const QByteArray got = i < lines.size() ? lines[i] : "(nothing)";
        ASSERT_EQ(got.toStdString(), want.toStdString()) << relative.toStdString() << ":" << i + 1;
    }
}

// Words drawn by rank (Zipf), across scripts, with diacritics, digits and
// words of several tokens; some sessions long, some alike to the word (ties).
std::vector<SessionDocument> zipfSessions() {
    const QStringList vocabulary =
        QString(
            "the session parser token stream deploy staging server cache memory thread build "
            "test fix error recover restore search sort schema socket signal state store string "
            "struct style system sync table task tool trace type update user value view window "
            "worker write async await branch commit config daemon debug docker event export "
            "file folder format frame graph handler header index input install kernel layout "
            "library logger login merge model module network number option output package path "
            "plugin policy port process profile query queue record render report request result "
            "route runtime sample scale script secret select shell source spawn split stack "
            "start status step symbol cafe\u0301 r\u00e9sum\u00e9 stra\u00dfe \u00e9l\u00e8ve "
            "na\u00efve s\u00e3o \u65e5\u672c\u8a9e \u0441\u0435\u0440\u0432\u0435\u0440 "
            "\u0441\u0431\u043e\u0440\u043a\u0430 \u0939\u093f\u0928\u094d\u0926\u0940 "
            "\u03c3\u03c6\u03ac\u03bb\u03bc\u03b1 v2 x86 404 s3 utf8 foo-bar well-known")
            .split(' ');
    // Running totals of the weights 1, 1/2, 1/3 and so on: 1, 1.5, 1.833. The order of the
    // vocabulary is therefore its order of frequency.
    std::vector<double> cumulative;
    double total = 0;
    for (qsizetype i = 0; i < vocabulary.size(); ++i)
        cumulative.push_back(total += 1.0 / double(i + 1));
    quint64 state = 88172645463325252ull;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    auto word = [&] {
        const double at = double(next() % 1000000) / 1000000.0 * total;
        // Finds the first total not below the draw: 1.2 lies above 1 and below 1.5, so it picks
        // the second word, "session". The cap on the next line keeps the index within the list.
        const auto found = std::lower_bound(cumulative.begin(), cumulative.end(), at);
        return vocabulary[std::min<qsizetype>(found - cumulative.begin(), vocabulary.size() - 1)];
    };
    auto text = [&](int words) {
        QStringList out;
        for (int i = 0; i < words; ++i)
            out << word() + (next() % 9 == 0 ? ". " : next() % 13 == 0 ? ": " : "");
        return out.join(' ');
    };
    std::vector<SessionDocument> out;
    for (int i = 0; i < 320; ++i) {
        // Nine sessions, z000 to z296 in steps of 37, have 3000 words in their first text; the
        // others have 4 to 123. The long ones make no draw for their length.
        const int length = i % 37 == 0 ? 3000 : 4 + static_cast<int>(next() % 120);
        // A braced list is evaluated from left to right, so the three texts take their draws in
        // that order. Each session is a minute older than the one before.
        SessionDocument d =
            document("pi", QString("z%1").arg(i, 3, 10, QChar('0')),
                     {text(length), text(length / 2 + 1), text(3)}, 1700000000 - i * 60);
        d.title = text(2 + static_cast<int>(next() % 6));
        d.cwd = "/home/u/" + word();
        out.push_back(d);
    }
    // Alike sessions tie on every score; their order is the rows'.
    for (int i = 0; i < 6; ++i) {
        // Copies z005, one of the short sessions, with its title, folder, texts and dates. Only
        // the id changes, so seven sessions tie.
        SessionDocument d = out[5];
        d.sessionID = QString("tie%1").arg(i);
        out.push_back(d);
    }
    return out;
}

} // namespace IndexTestKit
