#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class FullTextRank;
class SqlDatabase;

// For each row of the exact full-text table, how many of each column's tokens begin with each
// ASCII letter and digit, as the table's tokenizer gives them (a byte prefix of the token, as a
// prefix query matches). A query of one letter alone is ranked from them: FTS5 has no index of
// one-letter prefixes and would merge the lists of every word of the letter. Each row's counts
// are written and removed with its full-text row; a file that had rows before the counts were
// kept is filled by the next refresh, and until it is complete the table answers instead.
namespace LetterCounts {

// The columns of a row, in the table's order: title, prompts, folder, replies.
using Columns = std::array<std::string_view, 4>;

// Creates the tables; a file whose exact table is empty is complete at once.
bool create(SqlDatabase& db);
// On open: a file marked complete whose exact table was written since its rows were last known
// to match the counts is compared row by row, and is no longer complete when they differ
// (written meanwhile by a build that kept no counts). A table as the index's own writes left it
// is not compared again.
void check(SqlDatabase& db);
// At the end of a write transaction that kept every row's counts: records the exact table as it
// now stands as matching them, so that no open compares it again.
bool confirm(SqlDatabase& db);
// Writes the row's counts in place of any it had.
bool write(SqlDatabase& db, std::int64_t row, const Columns& columns);
bool remove(SqlDatabase& db, std::int64_t row);
// Whether every row of the exact table has its counts.
bool complete(SqlDatabase& db);
// Counts up to `most` rows after row `after` that have none, in a transaction of their own,
// moving `after` on; marks the counts complete once none is left. The rows counted, or -1 on a
// failure.
int fill(SqlDatabase& db, int most, std::int64_t& after);

// The letter as a query token: a lower-case ASCII letter or a digit; 0 for anything else.
char letterOf(char32_t c);

// A row's tokens beginning with the letter, in each column.
using RowCounts = std::array<std::uint32_t, 4>;
// A row's weighted frequency of the letter as bm25 counts it; `columnWeights` has a weight for
// every column.
double frequencyOf(const RowCounts& counts, const std::vector<double>& columnWeights);

// Of the table's rows, those in which some token begins with the letter, and each row's counts
// of it by row id, read in the same pass; none when incomplete or a record is damaged.
struct Spread {
    std::int64_t rows = 0;
    std::int64_t having = 0;
    std::shared_ptr<const std::vector<RowCounts>> byRow;
    // The row's counts, none for a row without; null when they were not read.
    const RowCounts* of(std::int64_t row) const;
};
std::optional<Spread> spreadOf(SqlDatabase& db, char letter);

// Every row's counts as the table keeps them, read in one pass, for the spread of each letter
// asked after it to be found without reading the table again (some 85 bytes a row).
struct Records {
    std::int64_t rows = 0; // the exact table's
    QByteArray bytes;
    std::vector<std::uint32_t> starts; // by row id: where its record begins, and the next ends
};
// None when the counts are incomplete.
std::optional<Records> recordsOf(SqlDatabase& db);
// The records as they stand now where only these rows (in order) were written since they were
// read: each of them read again, the others kept; none when the counts are incomplete or a row
// cannot be read.
std::optional<Records> recordsOf(SqlDatabase& db, const Records& read,
                                 const std::vector<std::int64_t>& written);
// None when a record is damaged.
std::optional<Spread> spreadOf(const Records& records, char letter);

// The row's tokens beginning with the letter, in each column; none when the row has no counts
// or its record is damaged.
std::optional<std::array<std::uint64_t, 4>> rowCounts(SqlDatabase& db, std::int64_t row,
                                                      char letter);

// The best `limit` rows of the table's statement for the letter's prefix, best first, ranked by
// bm25 with these column weights as `rank` scores a row, ties in row order: (row, rank), from
// the letter's spread. Only for a letter in half the rows or more, whose weight bm25 sets to its
// floor. None when the letter is rarer, or a row's length is not known.
std::optional<std::vector<std::pair<std::int64_t, double>>>
best(SqlDatabase& db, FullTextRank& rank, const Spread& spread,
     const std::vector<double>& columnWeights, int limit);

} // namespace LetterCounts
