#pragma once

#include "index/FullTextRank.h"
#include "index/HitPassages.h"
#include "index/SearchCorrections.h"
#include "index/SearchPasses.h"
#include "index/SessionHit.h"
#include "index/ShortPrefixes.h"
#include "index/SideBySide.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class OtherWordRows;
class SessionStore;
class SqlDatabase;

// A search of the index: the words as prefixes on the exact and the stem table, together and
// near each other, corrected from the vocabulary when they find little, any of them when they
// find less; ranked by bm25, picks and recency; each row with its marked title and passage.
// Runs on the store's queue, its statements side by side on the store's readers.
class SessionSearch {
public:
    using Corrections = SearchCorrections::From;
    // Whether a later search has made this one pointless (a person typed on): asked before the
    // search starts and while its statements run, which then stop; such a search gives no rows
    // and leaves nothing held. Called on the index's threads.
    using Overtaken = SideBySide::Overtaken;
    // Where a pass's words are so short that stemming keeps them, whether the stem table is
    // left out, or told their rows from the exact table's count and its passages marked on the
    // rows shown, and two common letters after other words ranked on both tables from each
    // row's count of them; or both asked of FTS5 (the reference the first must match).
    enum class Stems { Shortened, Asked };

    explicit SessionSearch(SessionStore& store, Stems stems = Stems::Shortened);
    ~SessionSearch();

    // Whether a word begins with this prefix exactly when its stem does, in every word: so for
    // one ASCII letter or digit, and for most two.
    static bool stemsKeep(const QString& prefix);

    std::vector<SessionHit> search(const QString& query, int limit, const QDateTime& now,
                                   Corrections corrections, const Overtaken& overtaken);

private:
    // One statement of a search on each full-text table: its words, match and weight.
    enum class Joined { All, Near, Any };
    struct Pass {
        QStringList terms;
        QString match;
        double weight = 1;
        Joined joined = Joined::All;
    };
    void rank(std::map<QString, HitPassages::Ranked>& ranked, const std::vector<Pass>& passes,
              int limit, const QDateTime& now);
    // The best rows of a table for a match, best first; none when the statement fails.
    static std::optional<std::vector<SearchPasses::Row>> rowsOf(SqlDatabase& db, int table,
                                                                const QString& match, int limit);
    // The best rows of the exact table for one letter alone, from the rows' counts of it; none
    // where they cannot answer.
    std::optional<std::vector<SearchPasses::Row>> rowsOfLetter(const QString& letter, int limit);
    // The sessions of these rows of a statement, with their ranks, in the same order.
    static std::optional<std::vector<SearchPasses::Row>>
    sessionRowsOf(SqlDatabase& db, const std::vector<std::pair<std::int64_t, double>>& ranked);
    // Whether a statement of these terms on the stem table is left out: stemming keeps a word's
    // place and, for each term, whether it begins with the prefix.
    bool stemTableLeftOut(const QStringList& terms, const std::function<bool()>& stopped);
    // As words end (a space typed after them), the rows of theirs a letter after them takes, read
    // on the readers meanwhile.
    void readAhead(const QStringList& words);

    SessionStore& store_;
    Stems stems_;
    SearchPasses passes_;
    ShortPrefixes prefixes_;
    SearchCorrections corrections_;
    // The other words' rows of a letter after them, for the letters typed next.
    std::shared_ptr<OtherWordRows> otherWords_;
    // The revision of the search that runs, for the readers' held lengths.
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    // The running search's; its statements on every connection stop once it answers true.
    const Overtaken* overtaken_ = nullptr;
};
