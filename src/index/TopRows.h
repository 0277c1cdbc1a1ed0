#pragma once

#include "index/LetterCounts.h"
#include "index/SearchPasses.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FullTextRank;
class LetterPlaces;
class OtherWordRows;
class SqlDatabase;

// The best rows of a full-text statement whose last word is a one-letter prefix, ranked outside
// FTS5: the table has no index of one-letter prefixes, so FTS5 merges the lists of every word
// of the letter, in every statement and again for the passages. The letter's weight is known
// without them: exactly from the rows' letter counts where they are complete, else (a letter
// in half the rows or more) it is bm25's floor. Its share of any row's score is then below a
// bound: the rows the other words rank best are read in that order, matched and scored as FTS5
// would, to the bit (from the counts where they tell, else tokenized by the table's own
// tokenizer), until no row further down can reach the top. Their marked titles and passages
// are found the same way, for the rows shown.
namespace TopRows {

struct Ask {
    const char* table = "";
    bool stems = false; // the table's tokenizer is porter over unicode61
    QStringList terms;  // each a prefix phrase; the last is the letter
    bool near = false;  // NEAR(…, 10) of the phrases, or all of them
    int limit = 0;      // the statement's rows
    std::vector<double> columnWeights;
    QString open, close; // the marks around a match
    // The table's rows and those in which a token begins with the letter (or the two letters
    // CommonRows ranks), where the counts are complete; without them the letter must begin
    // words in half the rows or more.
    std::optional<LetterCounts::Spread> letterRows;
    // Where the other words' rows read for a letter are kept for the next letters, and the
    // revision of the index they are read in.
    std::shared_ptr<OtherWordRows> held;
    std::pair<std::int64_t, std::int64_t> revision{-1, -1};
    // Near each other, where both tables' statements read the letter's places: read once for
    // both (CommonRows).
    std::shared_ptr<LetterPlaces> letterPlaces;
};

// The best `limit` rows of the other words' statement, best first.
using Candidates =
    std::function<std::optional<std::vector<SearchPasses::Row>>(const QString& match, int limit)>;

// The statement's rows; none where they cannot be had here for less than the statement itself
// (or `stop` said to stop): the caller runs it. `rank` is the connection's, on which
// `candidates` runs.
std::optional<std::vector<SearchPasses::Row>> rows(SqlDatabase& db, FullTextRank& rank,
                                                   const Ask& ask, const Candidates& candidates,
                                                   const std::function<bool()>& stop);

// The marked titles and passages of these rows of the statement, as sessionsnippet() of the
// prompts (else the replies) and highlight() of the title give them; none when a row cannot be
// read.
std::optional<std::map<qint64, SearchPasses::Passage>> passages(SqlDatabase& db, const Ask& ask,
                                                                const std::vector<qint64>& refs);

} // namespace TopRows
