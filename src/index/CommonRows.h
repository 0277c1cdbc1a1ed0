#pragma once

#include "index/TopRows.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class FullTextRank;
class SqlDatabase;

// The best rows of a full-text statement of words that are each in half the table's rows or
// more, followed by a letter as common: bm25 gives every phrase its floor weight, so the
// letter's bound is as large as a row's whole score and no walk down the other words' rows
// settles, and FTS5 would merge the lists of every word of the letter (on the stem table of
// every stem) and read all their places. Every row of the other words is scored instead, from
// their statement without a limit and the rows' letter counts: that is the whole score with all
// the words. Near each other, it gives a bound of each row's score from the words' places
// (only those within reach of a place of each other word), and the rows are matched in that order,
// the letter's places read from the exact table's two-letter prefix lists for a batch of rows at a
// time, until no row further down can reach the top; both tables' statements side by side read
// them once for both (LetterPlaces). Two letters as common after any words are
// ranked the same way from each row's count of them, read from their one list of the exact
// table's prefix index (the stem table, which has none, would merge the lists of every stem of
// the two); after rarer words the other words' rows are few. The other words' rows, scores and
// bounded places do not depend on the letter: they are kept for the letters typed after the
// same words (OtherWordRows), and read ahead as the words end.
namespace CommonRows {

// Whether each phrase matches half the table's rows or more.
bool allCommon(SqlDatabase& db, const char* table, const QStringList& phrases);

// Two letters' rows, and each row's tokens that begin with them in each column, from the exact
// table's one list of them in its prefix index, read with its places; none when it cannot be
// read. The rows are the table's as bm25 counts them.
std::optional<LetterCounts::Spread> spreadOf(SqlDatabase& db, const QString& pair);

// The statement's best rows as (row, rank), best first, ties in row order; none where the words
// before a letter are not all that common, the last word is longer than two letters or rarer
// (or on the stem table two letters stemming may change), the counts are incomplete, too many
// rows would be read, or `stop` said to stop: the caller runs the statement. `rank` is the
// connection's.
std::optional<std::vector<std::pair<std::int64_t, double>>> rows(SqlDatabase& db,
                                                                 FullTextRank& rank,
                                                                 const TopRows::Ask& ask,
                                                                 const std::function<bool()>& stop);

// Reads ahead, for a letter typed after these words (the ask's terms, a letter last), the other
// words' rows its pass takes, where they are all that common: kept in the ask's holder. Run on
// a reader as the words end, so that the letter finds them read.
void readAhead(SqlDatabase& db, FullTextRank& rank, const TopRows::Ask& ask);

} // namespace CommonRows
