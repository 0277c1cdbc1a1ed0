/*
 * Scores the rows of an FTS5 query through an SQL function, with row lengths held in a vector
 * indexed by row id to spare a lookup per row. A query's first row works out what its rows share
 * and reports how many matches to expect, which may set off the reading of every length in the
 * middle of the statement. Each row then takes its length from the vector, or from FTS5 where the
 * vector gives -1. The lengths belong to one revision, so follow has to run after the index
 * changes and before the next ranking.
 */
#include "index/FullTextRank.h"

#include "index/FullTextApi.h"
#include "index/FullTextPlaces.h"
#include "index/SqliteVarint.h"
#include "platform/SqlStatement.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace {

// A row's length in tokens, every column together, from its docsize record.
std::uint64_t tokensOf(QByteArrayView record) {
    const auto* at = reinterpret_cast<const unsigned char*>(record.data());
    const auto* end = at + record.size();
    std::uint64_t total = 0;
    while (at < end) {
        std::uint64_t size = 0;
        at = SqliteVarint::read(at, end, size);
        total += size;
    }
    return total;
}

// What a query's rows share: the inverse document frequency of each phrase and the average
// row length, worked out on its first row as bm25 does.
struct Shared {
    std::vector<double> idf;
    // Scratch space for the current row, kept here so that ranking a row allocates nothing.
    std::vector<double> frequency;
    double averageLength = 0;
};

// Called by xQueryPhrase once for each row that holds the phrase.
int countRow(const Fts5ExtensionApi*, Fts5Context*, void* count) {
    ++*static_cast<sqlite3_int64*>(count);
    return SQLITE_OK;
}

Shared* sharedOf(const Fts5ExtensionApi* api, Fts5Context* fts, FullTextRank& holder, int& rc) {
    // FTS5 keeps this pointer for the length of one query, so it is null on the query's first row
    // only.
    if (auto* shared = static_cast<Shared*>(api->xGetAuxdata(fts, 0)))
        return shared;
    auto* shared = new Shared;
    const int phrases = api->xPhraseCount(fts);
    shared->idf.resize(static_cast<std::size_t>(phrases));
    shared->frequency.resize(static_cast<std::size_t>(phrases));
    sqlite3_int64 rows = 0, tokens = 0, fewest = -1;
    rc = api->xRowCount(fts, &rows);
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize(fts, -1, &tokens);
    if (rc == SQLITE_OK)
        shared->averageLength = (double)tokens / (double)rows;
    for (int i = 0; rc == SQLITE_OK && i < phrases; ++i) {
        sqlite3_int64 hits = 0;
        // A known lower bound stands in for the count only where it already fixes the weight, and
        // only for a phrase of one token.
        if (const auto known = holder.settled(phrases, i, rows);
            known && api->xPhraseSize(fts, i) == 1)
            hits = *known;
        else
            rc = api->xQueryPhrase(fts, i, &hits, countRow);
        if (rc == SQLITE_OK) {
            fewest = fewest < 0 ? hits : std::min(fewest, hits);
            shared->idf[static_cast<std::size_t>(i)] = FullTextRank::idfOf(rows, hits);
        }
    }
    if (rc == SQLITE_OK)
        holder.worked({shared->idf, shared->averageLength});
    // From this call on FTS5 owns `shared` and frees it, even when the call itself fails; on an
    // earlier error it is still ours to delete.
    if (rc == SQLITE_OK)
        rc = api->xSetAuxdata(fts, shared, [](void* p) { delete static_cast<Shared*>(p); });
    else
        delete shared;
    // A row matches every phrase of the query, or one at least: the rarest bounds the rows.
    if (rc == SQLITE_OK)
        holder.expect(fewest < 0 ? rows : fewest, rows);
    return rc == SQLITE_OK ? shared : nullptr;
}

// The same arithmetic as FTS5's bm25, in the same order, so that equal rows get equal scores
// and the ranking does not move.
void rank(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int count,
          sqlite3_value** values) {
    auto* holder = static_cast<FullTextRank*>(api->xUserData(fts));
    int rc = SQLITE_OK;
    Shared* shared = sharedOf(api, fts, *holder, rc);
    if (!shared) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    const int weights = count;
    const int phrases = static_cast<int>(shared->idf.size());
    for (int i = 0; i < phrases; ++i) {
        double frequency = 0;
        Fts5PhraseIter it;
        int column = 0, offset = 0;
        // A column with no weight argument counts 1. With the single weight 10, two places in
        // column 0 and one in column 1 give 21.
        for (rc = api->xPhraseFirst(fts, i, &it, &column, &offset); rc == SQLITE_OK && column >= 0;
             api->xPhraseNext(fts, &it, &column, &offset))
            frequency += weights > column ? sqlite3_value_double(values[column]) : 1.0;
        if (rc != SQLITE_OK) {
            sqlite3_result_error_code(context, rc);
            return;
        }
        shared->frequency[static_cast<std::size_t>(i)] = frequency;
    }
    int tokens = holder->lengthOf(api->xRowid(fts));
    if (tokens < 0 && (rc = api->xColumnSize(fts, -1, &tokens)) != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
    }
    const double D = (double)tokens;
    double score = 0.0;
    for (int i = 0; i < phrases; ++i) {
        const double f = shared->frequency[static_cast<std::size_t>(i)];
        score += FullTextRank::share(shared->idf[static_cast<std::size_t>(i)], f, D,
                                     shared->averageLength);
    }
    // Negated as bm25 does, so that ascending order puts the best row first.
    sqlite3_result_double(context, -1.0 * score);
}

} // namespace

// `this` goes to SQLite as the function's user data and `lengths` is kept as a pointer, so both
// must stay where they are while the connection can rank.
void FullTextRank::install(SqlDatabase& db, const char* lengths) {
    db_ = &db;
    table_ = lengths;
    lengths_.clear();
    held_ = false;
    looked_ = 0;
    revision_ = {-1, -1};
    if (fts5_api* api = FullTextApi::of(db))
        api->xCreateFunction(api, "sessionrank", this, rank, nullptr);
    // Ranking outside FTS5 reads the places of the rows it ranks.
    FullTextPlaces::install(db);
}

void FullTextRank::follow(
    const Revision& revision,
    const std::function<std::optional<std::vector<std::int64_t>>(const Revision&)>& writtenSince) {
    if (revision == revision_)
        return;
    // Asked with the old revision, before the next line replaces it. Without held lengths there is
    // nothing to patch, and the count of looked-up rows starts again.
    const auto written = held_ && writtenSince ? writtenSince(revision_) : std::nullopt;
    revision_ = revision;
    if (written && reread(*written))
        return;
    held_ = false;
    lengths_.clear();
    looked_ = 0;
}

bool FullTextRank::reread(const std::vector<std::int64_t>& rows) {
    const QByteArray sql = QString("SELECT sz FROM %1_docsize WHERE id = ?").arg(table_).toUtf8();
    for (const std::int64_t row : rows) {
        if (row < 0 || row > (1 << 26))
            continue; // such a row keeps its own lookup
        SqlStatement q(*db_, SqlStatement::kept, sql.constData(), {row});
        // Stays -1 for a row that is gone from the table, which overwrites its old length.
        std::int32_t length = -1;
        if (q.step())
            length = static_cast<std::int32_t>(tokensOf(q.view(0)));
        else if (q.failed())
            return false;
        // Ids skipped by the growth get -1, so they read as not held.
        if (static_cast<std::size_t>(row) >= lengths_.size())
            lengths_.resize(static_cast<std::size_t>(row) + 1, -1);
        lengths_[static_cast<std::size_t>(row)] = length;
    }
    return true;
}

void FullTextRank::expect(std::int64_t matches, std::int64_t rows) {
    if (held_)
        return;
    looked_ += matches;
    // In a table of 900 rows, a statement matching 200 reads nothing (600 < 900); one matching 100
    // more brings the sum to 300 and the lengths are read.
    if (3 * looked_ >= rows)
        hold();
}

void FullTextRank::hold() {
    // Run from inside a ranking statement of the same connection, which is allowed.
    {
        SqlStatement last(*db_, QString("SELECT max(id) FROM %1_docsize").arg(table_));
        // Sizes the vector once instead of growing it row by row. The limit on ids keeps it to
        // about 256 MiB at four bytes a row.
        if (last.step() && last.integer(0) >= 0 && last.integer(0) <= (1 << 26))
            lengths_.assign(static_cast<std::size_t>(last.integer(0)) + 1, -1);
    }
    SqlStatement q(*db_, QString("SELECT id, sz FROM %1_docsize").arg(table_));
    while (q.step()) {
        const std::int64_t row = q.integer(0);
        if (row < 0 || row > (1 << 26))
            continue; // such a row keeps its own lookup
        if (static_cast<std::size_t>(row) >= lengths_.size())
            lengths_.resize(static_cast<std::size_t>(row) + 1, -1);
        lengths_[static_cast<std::size_t>(row)] = static_cast<std::int32_t>(tokensOf(q.view(1)));
    }
    // A scan that broke off leaves some lengths unread, so all are dropped and lengthOf answers
    // -1.
    held_ = !q.failed();
    if (!held_)
        lengths_.clear();
}

std::optional<std::int64_t> FullTextRank::settled(int phrases, int i, std::int64_t rows) const {
    // Bounds given for a query with another number of phrases do not apply to this one.
    if (static_cast<int>(atLeast_.size()) != phrases || i < 0 || i >= phrases)
        return std::nullopt;
    const std::int64_t known = atLeast_[static_cast<std::size_t>(i)];
    // idf = log((rows - hits + 0.5) / (hits + 0.5)) is at most 0 once hits reach half the rows,
    // and bm25 then takes its floor, whatever the exact count.
    if (known < 0 || 2 * known < rows)
        return std::nullopt;
    return known;
}

double FullTextRank::idfOf(std::int64_t rows, std::int64_t hits) {
    const double idf = log((rows - hits + 0.5) / (hits + 0.5));
    // Without the floor, a phrase in more than half the rows would lower the score of the rows
    // that hold it.
    return idf <= 0.0 ? floorWeight : idf;
}

std::optional<FullTextRank::Totals> FullTextRank::totalsOf(SqlDatabase& db, const char* table) {
    SqlStatement q(
        db, SqlStatement::kept,
        QString("SELECT block FROM %1_data WHERE id = 1").arg(table).toUtf8().constData());
    Totals out;
    // No record means a table never written, which gives zeros; only a failed read gives none.
    if (!q.step())
        return q.failed() ? std::nullopt : std::optional(out);
    const QByteArrayView record = q.view(0);
    const auto* at = reinterpret_cast<const unsigned char*>(record.data());
    const auto* end = at + record.size();
    std::uint64_t value = 0;
    if (at < end) {
        at = SqliteVarint::read(at, end, value);
        out.rows = static_cast<std::int64_t>(value);
    }
    // The first number is the row count, the rest are token totals by column: 10, 30, 200 means 10
    // rows and 230 tokens, an average of 23.
    while (at < end) {
        at = SqliteVarint::read(at, end, value);
        out.tokens += static_cast<std::int64_t>(value);
    }
    return out;
}

std::optional<double> FullTextRank::averageLengthOf(SqlDatabase& db, const char* table) {
    const auto totals = totalsOf(db, table);
    // An empty table has no average, and the division below would be by zero.
    if (!totals || totals->rows == 0)
        return std::nullopt;
    return (double)totals->tokens / (double)totals->rows;
}

std::optional<std::int64_t> FullTextRank::rowsOf(SqlDatabase& db, const char* table) {
    const auto totals = totalsOf(db, table);
    if (!totals)
        return std::nullopt;
    return totals->rows;
}

double FullTextRank::share(double idf, double frequency, double length, double averageLength) {
    const double k1 = 1.2;
    const double b = 0.75;
    const double f = frequency;
    const double D = length;
    // For idf 2 and one place, a row of average length gets 2 * 2.2 / 2.2 = 2, and one twice as
    // long 2 * 2.2 / 3.1, about 1.42. More places raise the share, but never to 2.2 times idf.
    // Regrouping the arithmetic could change the last bits and so the order of ties.
    return idf * ((f * (k1 + 1.0)) / (f + k1 * (1 - b + b * D / averageLength)));
}

int FullTextRank::lengthOf(std::int64_t row) const {
    // The sign is tested first, since a negative id would turn into a huge index in the cast.
    return row >= 0 && static_cast<std::size_t>(row) < lengths_.size()
               ? lengths_[static_cast<std::size_t>(row)]
               : -1;
}
