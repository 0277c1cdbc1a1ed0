/*
 * Keeps, for each row of the exact full-text table, how many words of each column begin with each
 * ASCII letter or digit, and ranks the rows for one such letter from these counts. Single rows are
 * written and removed as they change, and fill() counts the missing ones in batches until it can
 * set the mark of completeness. check() takes that mark away when the two tables no longer hold
 * the same rows. Reading goes from the packed records to one letter's spread and on to the best
 * rows, and no records are handed out without the mark.
 */
#include "index/LetterCounts.h"

#include "index/FullTextRank.h"
#include "index/FullTextTokens.h"
#include "platform/SqlStatement.h"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int columnCount = 4;
// '0'-'9', then 'a'-'z'.
constexpr int letterCount = 36;
using Counts = std::array<std::array<std::uint32_t, letterCount>, columnCount>;

// The place of a folded character: '7' gives 7, 'c' gives 12. Capitals give -1 like everything
// else, so a caller folds them first.
int slotOf(unsigned char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return 10 + (c - 'a');
    return -1;
}

// A byte of a multi-byte UTF-8 character is never a separator here, so a run that holds one stays
// whole for the tokenizer.
bool isSeparator(char c) {
    return !(static_cast<unsigned char>(c) & 0x80) && !FullTextTokens::isAsciiTokenByte(c);
}

// Counts the first letters of each column's tokens. unicode61 takes the letters and digits of
// ASCII as token characters and every other ASCII character as a separator, so no token spans
// one: a run between separators that is all ASCII is one token, read here, and any other run is
// given to the table's tokenizer, made once it is needed.
class Counter {
public:
    explicit Counter(SqlDatabase& db) : db_(db) {}

    // None when the tokenizer cannot be opened or fails, so that a half-counted row is not taken
    // for a counted one.
    std::optional<Counts> of(const LetterCounts::Columns& columns) {
        Counts counts{};
        for (int c = 0; c < columnCount; ++c) {
            auto& column = counts[static_cast<std::size_t>(c)];
            const std::string_view text = columns[static_cast<std::size_t>(c)];
            const std::size_t n = text.size();
            for (std::size_t i = 0; i < n;) {
                while (i < n && isSeparator(text[i]))
                    ++i;
                if (i == n)
                    break;
                const std::size_t start = i;
                bool wide = false;
                for (; i < n && !isSeparator(text[i]); ++i)
                    wide = wide || (static_cast<unsigned char>(text[i]) & 0x80);
                if (!wide) {
                    const char first = text[start];
                    // The slot is used unchecked because an all-ASCII token begins with a letter
                    // or a digit, and capitals are folded first: 'H' becomes 'h', slot 17.
                    ++column[static_cast<std::size_t>(slotOf(static_cast<unsigned char>(
                        first >= 'A' && first <= 'Z' ? first + 32 : first)))];
                    continue;
                }
                if (!tokens_)
                    tokens_ = std::make_unique<FullTextTokens>(db_, false);
                if (!tokens_->isOpen())
                    return std::nullopt;
                // Such a run can hold several tokens or none, as non-ASCII punctuation splits it
                // too, and the tokenizer strips accents: "élan" arrives as "elan" and counts in
                // slot 14. A token that begins with a letter of another script has no slot and is
                // not counted.
                const int rc = tokens_->document(
                    text.substr(start, i - start), [&column](std::string_view token, int, int) {
                        if (const int slot = slotOf(static_cast<unsigned char>(token[0]));
                            slot >= 0)
                            ++column[static_cast<std::size_t>(slot)];
                    });
                if (rc != SQLITE_OK)
                    return std::nullopt;
            }
        }
        return counts;
    }

private:
    SqlDatabase& db_;
    std::unique_ptr<FullTextTokens> tokens_;
};

// Seven bits a byte, the lowest first, with the high bit set on every byte but the last: 300 is
// written as AC 02. Zero still takes one byte.
void put(QByteArray& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.append(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(static_cast<char>(value));
}

// Each column: the set of letters its tokens begin with, then each one's count in order.
QByteArray pack(const Counts& counts) {
    QByteArray out;
    for (const auto& column : counts) {
        // The bits say which counts follow, so zeros are not stored. Three words in 'a' and one in
        // 'c' set bits 10 and 12, which is 5120, and the column becomes the bytes 80 28 03 01. A
        // column without counted words is a single zero byte.
        std::uint64_t set = 0;
        for (int l = 0; l < letterCount; ++l)
            if (column[static_cast<std::size_t>(l)])
                set |= std::uint64_t(1) << l;
        put(out, set);
        for (int l = 0; l < letterCount; ++l)
            if (column[static_cast<std::size_t>(l)])
                put(out, column[static_cast<std::size_t>(l)]);
    }
    return out;
}

// Walks a record it does not own and never reads past its end. Once `ok` is false it stays so,
// which lets a caller make several reads and check once after them.
struct Reader {
    const unsigned char* at;
    const unsigned char* end;
    bool ok = true;

    std::uint64_t take() {
        std::uint64_t value = 0;
        // Ten bytes are the most a 64-bit value takes; one that still goes on after them is
        // damage, as is a record that ends inside a value.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at == end) {
                ok = false;
                return 0;
            }
            const unsigned char byte = *at++;
            value |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        ok = false;
        return 0;
    }
    // Passes whole values without decoding them: the byte without the high bit ends each one.
    // Running out of bytes before the last value ends marks the record as damaged.
    void skip(int values) {
        while (values > 0 && at < end)
            if (!(*at++ & 0x80))
                --values;
        ok = ok && values == 0;
    }
};

// A row's counts of the letter in each column; none when the record is damaged.
std::optional<std::array<std::uint64_t, columnCount>> countsOf(QByteArrayView record, int slot) {
    Reader r{reinterpret_cast<const unsigned char*>(record.data()),
             reinterpret_cast<const unsigned char*>(record.data()) + record.size()};
    std::array<std::uint64_t, columnCount> out{};
    const std::uint64_t bit = std::uint64_t(1) << slot;
    for (int c = 0; c < columnCount && r.ok; ++c) {
        const std::uint64_t set = r.take();
        const int n = std::popcount(set);
        if (set & bit) {
            // The lower bits set are the counts stored ahead of this one. With the set 5120 and
            // slot 12, one bit lies below, so one count is skipped, the next is taken and 2 - 1 -
            // 1 = 0 are left.
            const int before = std::popcount(set & (bit - 1));
            r.skip(before);
            out[static_cast<std::size_t>(c)] = r.take();
            // The rest of the column must be passed as well, or the next column's set would be
            // read from the middle of this one's counts.
            r.skip(n - before - 1);
        } else {
            r.skip(n);
        }
    }
    if (!r.ok)
        return std::nullopt;
    return out;
}

bool exists(SqlDatabase& db, const char* sql) {
    SqlStatement q(db, sql);
    return q.step();
}

// The exact table's structure record, which every write to the table changes: its segments and
// their write counter. Empty for a table that has none yet.
std::optional<QByteArray> structureOf(SqlDatabase& db) {
    SqlStatement q(db, "SELECT block FROM sessions_fts_data WHERE id = 10");
    if (q.step())
        return q.bytes(0);
    // A failed read stays apart from a table without a record, so that neither check() nor
    // confirm() takes an error for a structure.
    return q.failed() ? std::nullopt : std::optional(QByteArray());
}

} // namespace

namespace LetterCounts {

bool create(SqlDatabase& db) {
    // Asked before the table is created, since afterwards it is there in either case.
    const bool had =
        exists(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'session_letters'");
    bool ok = SqlStatement::exec(db, "CREATE TABLE IF NOT EXISTS session_letters(id INTEGER "
                                     "PRIMARY KEY, counts BLOB NOT NULL)");
    // One row once every row of the exact table has its counts.
    ok = ok && SqlStatement::exec(
                   db, "CREATE TABLE IF NOT EXISTS session_letters_complete(since INTEGER)");
    // The exact table's structure record when its rows and the counts last matched: one row.
    ok = ok && SqlStatement::exec(db, "CREATE TABLE IF NOT EXISTS "
                                      "session_letters_checked(structure BLOB NOT NULL)");
    // Counts that start together with an empty exact table lack nothing and are complete at once.
    // If the exact table already has rows, the mark waits for fill().
    if (ok && !had && !exists(db, "SELECT 1 FROM sessions_fts_docsize LIMIT 1"))
        ok =
            SqlStatement::exec(db, "INSERT INTO session_letters_complete VALUES(1)") && confirm(db);
    return ok;
}

void check(SqlDatabase& db) {
    // Both read in one snapshot, so that a commit between them is not taken for a change.
    if (!SqlStatement::exec(db, "BEGIN"))
        return;
    const bool marked = complete(db);
    const std::optional<QByteArray> now = marked ? structureOf(db) : std::nullopt;
    std::optional<QByteArray> checked;
    if (now) {
        SqlStatement q(db, "SELECT structure FROM session_letters_checked");
        if (q.step())
            checked = q.bytes(0);
    }
    SqlStatement::exec(db, "COMMIT");
    // The usual end, reached without a write: the counts are not complete yet, the structure could
    // not be read, or it is the one last confirmed.
    if (!now || now == checked)
        return;
    // The table was written since by a build that may have kept no counts (an earlier version).
    if (!SqlStatement::exec(db, "BEGIN IMMEDIATE"))
        return;
    // The mark is asked for again because another connection may have changed it between the two
    // transactions. The query looks both ways, for an indexed row without counts and for counts
    // without an indexed row. It compares ids only, not what the counts say.
    if (complete(db) &&
        exists(db, "SELECT 1 FROM sessions_fts_docsize d WHERE NOT EXISTS (SELECT 1 FROM "
                   "session_letters l WHERE l.id = d.id) UNION ALL SELECT 1 FROM "
                   "session_letters l WHERE NOT EXISTS (SELECT 1 FROM sessions_fts_docsize d "
                   "WHERE d.id = l.id) LIMIT 1"))
        SqlStatement::exec(db, "DELETE FROM session_letters_complete");
    else
        confirm(db);
    // When the ids matched, this commit also holds the new structure, so the next check ends at
    // the comparison above.
    SqlStatement::exec(db, "COMMIT");
}

bool confirm(SqlDatabase& db) {
    // Without the mark there is nothing to confirm, which is no failure.
    if (!complete(db))
        return true;
    // A savepoint has FTS5 write out the rows it holds in memory, so the structure read below is
    // the one the commit leaves.
    if (!SqlStatement::exec(db, "SAVEPOINT letter_counts") ||
        !SqlStatement::exec(db, "RELEASE letter_counts"))
        return false;
    const std::optional<QByteArray> structure = structureOf(db);
    // The old record goes and the new one comes in two statements, so this belongs inside a
    // transaction, as in create(), check() and fill(); otherwise a reader could find no record
    // between them.
    return structure && SqlStatement::exec(db, "DELETE FROM session_letters_checked") &&
           SqlStatement::exec(db, "INSERT INTO session_letters_checked(structure) VALUES(?)",
                              {SqlStatement::Blob{*structure}});
}

// The columns come in the table's order: title, prompts, folder, replies. The counts are stored by
// position and later multiplied by the weight at the same position. If they cannot be counted,
// nothing is written.
bool write(SqlDatabase& db, std::int64_t row, const Columns& columns) {
    Counter counter(db);
    const std::optional<Counts> counts = counter.of(columns);
    if (!counts)
        return false;
    return SqlStatement(db, SqlStatement::kept,
                        "INSERT OR REPLACE INTO session_letters(id, counts) VALUES(?, ?)",
                        {row, SqlStatement::Blob{pack(*counts)}})
        .run();
}

// Goes with the removal of the row from the exact table: counts left behind would make the next
// check take the mark of completeness away.
bool remove(SqlDatabase& db, std::int64_t row) {
    return SqlStatement(db, SqlStatement::kept, "DELETE FROM session_letters WHERE id = ?", {row})
        .run();
}

bool complete(SqlDatabase& db) {
    SqlStatement q(db, SqlStatement::kept, "SELECT 1 FROM session_letters_complete");
    return q.step();
}

// Counts up to `most` rows in one transaction and gives their number, or -1 on failure. With
// `after` starting at 0 and `most` 100, 250 uncounted rows give 100, 100, 50 and then 0, and that
// last call sets the mark. `most` must be above zero, because a batch without rows is taken for
// the end.
int fill(SqlDatabase& db, int most, std::int64_t& after) {
    if (complete(db))
        return 0;
    if (!SqlStatement::exec(db, "BEGIN IMMEDIATE"))
        return -1;
    bool ok = true;
    // Only the first batch clears counts whose row has left the exact table; later batches carry
    // on from `after`.
    if (after <= 0)
        ok = SqlStatement::exec(db, "DELETE FROM session_letters WHERE id NOT IN (SELECT id FROM "
                                    "sessions_fts_docsize)");
    int counted = 0;
    Counter counter(db);
    {
        SqlStatement q(db,
                       "SELECT c.id, c.title, c.prompts, c.folder, c.replies FROM session_columns "
                       "c WHERE c.id > ? AND NOT EXISTS (SELECT 1 FROM session_letters l WHERE "
                       "l.id = c.id) ORDER BY c.id LIMIT ?",
                       {after, std::int64_t(most)});
        SqlStatement insert(db, SqlStatement::kept,
                            "INSERT OR REPLACE INTO session_letters(id, counts) VALUES(?, ?)");
        while (ok && q.step()) {
            const QByteArray title = q.bytes(1), prompts = q.bytes(2), folder = q.bytes(3),
                             replies = q.bytes(4);
            auto view = [](const QByteArray& b) {
                return std::string_view(b.constData(), static_cast<std::size_t>(b.size()));
            };
            const auto counts =
                counter.of({view(title), view(prompts), view(folder), view(replies)});
            ok = counts && insert.runWith({q.integer(0), SqlStatement::Blob{pack(*counts)}});
            after = q.integer(0);
            ++counted;
        }
        // The loop also ends when a read fails. Without this test an error on the first row would
        // look like a batch with nothing left to count, and would set the mark.
        ok = ok && !q.failed();
    }
    // The mark is set in the transaction that found nothing left, so no other writer can add an
    // uncounted row in between.
    if (ok && counted == 0)
        ok =
            SqlStatement::exec(db, "INSERT INTO session_letters_complete VALUES(1)") && confirm(db);
    if (!ok || !SqlStatement::exec(db, "COMMIT")) {
        SqlStatement::exec(db, "ROLLBACK");
        return -1;
    }
    return counted;
}

// Folds ASCII capitals, so 'Q' gives 'q'. Gives 0 for a character that has no counts, which
// includes accented letters: they are not folded here.
char letterOf(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c + 32);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return static_cast<char>(c);
    return 0;
}

double frequencyOf(const RowCounts& counts, const std::vector<double>& columnWeights) {
    // FTS5 adds a column's weight for each of its matches, whole numbers all, so exactly in any
    // order.
    double f = 0;
    // Counts of 2, 0, 1 and 3 under weights of 4, 1, 2 and 1 give 8 + 0 + 2 + 3 = 13. There must
    // be a weight for every column.
    for (std::size_t c = 0; c < counts.size(); ++c)
        f += columnWeights[c] * static_cast<double>(counts[c]);
    return f;
}

// Null means that there is no spread to ask, while a row outside it gets zeros: the list ends at
// the last row that has the letter.
const RowCounts* Spread::of(std::int64_t row) const {
    static const RowCounts none{};
    if (!byRow)
        return nullptr;
    return row >= 0 && static_cast<std::size_t>(row) < byRow->size()
               ? &(*byRow)[static_cast<std::size_t>(row)]
               : &none;
}

std::optional<Spread> spreadOf(SqlDatabase& db, char letter) {
    const auto records = recordsOf(db);
    if (!records)
        return std::nullopt;
    return spreadOf(*records, letter);
}

std::optional<Records> recordsOf(SqlDatabase& db) {
    if (!complete(db))
        return std::nullopt;
    const auto totals = FullTextRank::totalsOf(db, "sessions_fts");
    if (!totals)
        return std::nullopt;
    Records out;
    out.rows = totals->rows;
    // Row r owns the bytes from starts[r] up to starts[r + 1], so there is one start more than
    // rows. Records of 5 bytes for row 1 and 4 bytes for row 3 give the starts 0, 0, 5, 5, 9, with
    // rows 0 and 2 empty.
    out.starts.push_back(0);
    SqlStatement q(db, SqlStatement::kept, "SELECT id, counts FROM session_letters ORDER BY id");
    while (q.step()) {
        const std::int64_t row = q.integer(0);
        // Row ids are given in order from 1; one far past them keeps this from holding it.
        if (row < 0 || row > (1 << 26) || static_cast<std::size_t>(row) + 1 < out.starts.size())
            return std::nullopt;
        // The rows before it without a record begin and end where it begins.
        out.starts.resize(static_cast<std::size_t>(row) + 1,
                          static_cast<std::uint32_t>(out.bytes.size()));
        out.bytes.append(q.view(1));
        // The starts are 32-bit offsets, so longer bytes could not be addressed.
        if (static_cast<std::uint64_t>(out.bytes.size()) >
            std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        out.starts.push_back(static_cast<std::uint32_t>(out.bytes.size()));
    }
    if (q.failed())
        return std::nullopt;
    return out;
}

// Brings records read earlier up to date by reading only the rows in `written` and copying the
// others. The ids must ascend without duplicates: they are matched in a single pass, and one that
// is out of order would hold up all those after it.
std::optional<Records> recordsOf(SqlDatabase& db, const Records& read,
                                 const std::vector<std::int64_t>& written) {
    if (!complete(db) || read.starts.empty())
        return std::nullopt;
    const auto totals = FullTextRank::totalsOf(db, "sessions_fts");
    if (!totals || (!written.empty() && (written.front() < 0 || written.back() > (1 << 26))))
        return std::nullopt;
    Records out;
    out.rows = totals->rows;
    out.bytes.reserve(read.bytes.size());
    out.starts.push_back(0);
    const std::size_t heldRows = read.starts.size() - 1;
    // With rows 0 to 9 held and 4 and 12 written, this gives 13 rows: 4 and 12 are read from the
    // table, 10 and 11 stay empty and the rest is copied.
    const std::size_t rows =
        std::max(heldRows, written.empty() ? 0 : static_cast<std::size_t>(written.back()) + 1);
    auto next = written.begin();
    for (std::size_t row = 0; row < rows; ++row) {
        if (next != written.end() && static_cast<std::size_t>(*next) == row) {
            ++next;
            SqlStatement q(db, SqlStatement::kept,
                           "SELECT counts FROM session_letters WHERE id = ?",
                           {static_cast<std::int64_t>(row)});
            // A written row that has no record any more was removed and is left with an empty
            // range; only a failed read gives up the whole.
            if (q.step())
                out.bytes.append(q.view(0));
            else if (q.failed())
                return std::nullopt;
        } else if (row < heldRows) {
            const std::uint32_t from = read.starts[row], to = read.starts[row + 1];
            out.bytes.append(read.bytes.constData() + from, to - from);
        }
        if (static_cast<std::uint64_t>(out.bytes.size()) >
            std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
        out.starts.push_back(static_cast<std::uint32_t>(out.bytes.size()));
    }
    return out;
}

std::optional<Spread> spreadOf(const Records& records, char letter) {
    const int slot = slotOf(static_cast<unsigned char>(letter));
    if (slot < 0)
        return std::nullopt;
    Spread out;
    out.rows = records.rows;
    auto byRow = std::make_shared<std::vector<RowCounts>>();
    for (std::size_t row = 0; row + 1 < records.starts.size(); ++row) {
        const std::uint32_t from = records.starts[row], to = records.starts[row + 1];
        if (from == to)
            continue;
        const auto counts =
            countsOf(QByteArrayView(records.bytes.constData() + from, to - from), slot);
        // One damaged record gives up the whole spread, since leaving its row out would make
        // `having` and the ranking wrong without a sign of it.
        if (!counts)
            return std::nullopt;
        if (std::all_of(counts->begin(), counts->end(), [](std::uint64_t n) { return n == 0; }))
            continue;
        ++out.having;
        // Grows only up to a row that has the letter, and the rows skipped on the way are filled
        // with zeros.
        if (row >= byRow->size())
            byRow->resize(row + 1, RowCounts{});
        for (int c = 0; c < columnCount; ++c)
            (*byRow)[row][static_cast<std::size_t>(c)] =
                static_cast<std::uint32_t>((*counts)[static_cast<std::size_t>(c)]);
    }
    out.byRow = std::move(byRow);
    return out;
}

// Reads a single row without asking for the mark of completeness. None when the character has no
// slot, the row has no counts or its record is damaged.
std::optional<std::array<std::uint64_t, 4>> rowCounts(SqlDatabase& db, std::int64_t row,
                                                      char letter) {
    const int slot = slotOf(static_cast<unsigned char>(letter));
    if (slot < 0)
        return std::nullopt;
    SqlStatement q(db, SqlStatement::kept, "SELECT counts FROM session_letters WHERE id = ?",
                   {row});
    if (!q.step())
        return std::nullopt;
    return countsOf(q.view(0), slot);
}

// The best rows for the letter with their scores, the best first. bm25 weighs a term by log((N - n
// + 0.5) / (n + 0.5)), which is zero or less once n reaches half of N, and FTS5 then puts a small
// fixed weight in its place. With 10 rows, 5 that have the letter pass the test below and 4 do
// not.
std::optional<std::vector<std::pair<std::int64_t, double>>>
best(SqlDatabase& db, FullTextRank& rank, const Spread& spread,
     const std::vector<double>& columnWeights, int limit) {
    // The letter's weight is its floor only where it begins words in half the rows or more.
    if (!spread.byRow || columnWeights.size() < columnCount || spread.rows <= 0 ||
        2 * spread.having < spread.rows)
        return std::nullopt;
    const auto totals = FullTextRank::totalsOf(db, "sessions_fts");
    // A different number of rows means that the spread was read from another state of the table,
    // and its counts would be scored against the wrong averages.
    if (!totals || totals->rows != spread.rows)
        return std::nullopt;
    // As bm25 works them out on the statement's first row.
    const double averageLength = (double)totals->tokens / (double)totals->rows;
    rank.expect(totals->rows, totals->rows);
    std::vector<std::pair<double, std::int64_t>> scored;
    scored.reserve(static_cast<std::size_t>(spread.having));
    const std::vector<RowCounts>& byRow = *spread.byRow;
    for (std::size_t row = 0; row < byRow.size(); ++row) {
        const RowCounts& counts = byRow[row];
        const double frequency = frequencyOf(counts, columnWeights);
        // Zeros only fill the place of a row without the letter; such a row is no match and must
        // not take a place among the best.
        if (std::all_of(counts.begin(), counts.end(), [](std::uint32_t n) { return n == 0; }))
            continue;
        const int length = rank.lengthOf(static_cast<std::int64_t>(row));
        if (length < 0)
            return std::nullopt;
        // Negated like FTS5's own bm25, so a better row has a smaller score and an ascending sort
        // puts it first. The pair holds the score before the row, so equal scores are ordered by
        // the lower row id.
        scored.emplace_back(-1.0 * (0.0 + FullTextRank::share(FullTextRank::floorWeight, frequency,
                                                              (double)length, averageLength)),
                            static_cast<std::int64_t>(row));
    }
    // A negative limit counts as zero, and a limit above the number of matches keeps them all.
    // Only the rows kept are put in order.
    const std::size_t keep = std::min(scored.size(), static_cast<std::size_t>(std::max(limit, 0)));
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep),
                      scored.end());
    std::vector<std::pair<std::int64_t, double>> out;
    out.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i)
        out.emplace_back(scored[i].second, scored[i].first);
    return out;
}

} // namespace LetterCounts
