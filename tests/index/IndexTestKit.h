#pragma once

#include "index/FullTextRank.h"
#include "index/SessionDocument.h"
#include "index/SessionHit.h"
#include "index/TopRows.h"
#include "platform/SqlDatabase.h"

class SessionIndex;

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Small fixture homes for the index tests: files, SQLite databases and documents.
namespace IndexTestKit {

// Writes the file, making its folders.
void write(const QString& path, const QByteArray& bytes);
// Runs SQL on a database file (created when missing); fails the test on an error.
void sql(const QString& database, const QString& statements);
// Sets a file's modification time (milliseconds since 1970).
void touch(const QString& path, qint64 millis);

SessionDocument document(const QString& harness, const QString& id,
                         const QStringList& userThenAssistant, qint64 updatedSeconds = 1700000000);

// A fixed corpus of a few hundred sessions over a small English vocabulary, with the shapes
// that stress what the index stores: sessions past the kept turns and past the column cap,
// texts of several lines or none, diacritics, other scripts. Every session was last active
// within 120 days before `corpusNow`, long enough ago that today's date cannot change a rank.
extern const qint64 corpusNow;
std::vector<SessionDocument> corpus();
// Queries of every class the command bar sees over that corpus: plain words, prefixes,
// several words, misspellings, stop words and stray syntax.
QStringList corpusQueries();
// Stores the corpus in the index, each harness in one apply, and counts a few picks.
void storeCorpus(SessionIndex& index);

// A few hundred sessions of natural-ish text: words drawn by rank (Zipf), across scripts, with
// diacritics, digits and words of several tokens; some long, a few alike to the word (ties).
std::vector<SessionDocument> zipfSessions();
// An index under the test's home holding the Zipf sessions and one more session for each text
// (the prompt, its reply "ok"); its path.
QString zipfIndex(const QStringList& more);

// A read-only connection to an index file with the search's own functions, as its readers have
// it, and the exact table's row count.
struct Reading {
    explicit Reading(const QString& path);
    SqlDatabase db;
    FullTextRank rank;
    std::int64_t rows = 0;
};

// FTS5's own best rows of a statement on the table, ranked by bm25 with the search's column
// weights, ties in row order: (row, rank).
std::vector<std::pair<std::int64_t, double>> rankedRows(SqlDatabase& db, const char* table,
                                                        const QString& match, int limit);
// Ranked rows equal to FTS5's own for the MATCH text on the table: rows in the same order,
// scores to 12 digits.
void expectRanksOf(SqlDatabase& db, const char* table, const QString& match, int limit,
                   const std::vector<std::pair<std::int64_t, double>>& got,
                   const std::string& what);

// An ask of the terms on one of the index's full-text tables (0 the exact one, 1 the stems),
// near each other or not, with the search's column weights; beside it the MATCH text that asks
// FTS5 for the same rows, and a name of both for a failure's message.
struct Asked {
    TopRows::Ask ask;
    QString match;
    std::string what;
};
Asked askOf(int table, const QStringList& terms, bool near, int limit);

// A search's answer as two searches are compared: each row's key, marked title, passage and
// score to 12 digits.
QStringList answerOf(const std::vector<SessionHit>& hits);

// Compares `actual` with a file under tests/fixtures, line by line; with
// CORVANE_WRITE_FIXTURES=1 in the environment it writes the file instead.
void expectFixture(const QString& relative, const QByteArray& actual);

} // namespace IndexTestKit
