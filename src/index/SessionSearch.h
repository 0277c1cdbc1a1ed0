#pragma once

#include "index/FullTextRank.h"
#include "index/LetterCounts.h"
#include "index/SearchPasses.h"
#include "index/SessionHit.h"
#include "index/SessionVocabulary.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class SessionStore;
class SqlDatabase;

// A search of the index: the words as prefixes on the exact and the stem table, together and
// near each other, corrected from the vocabulary when they find little, any of them when they
// find less; ranked by bm25, picks and recency; each row with its marked title and passage.
// Runs on the store's queue, its statements side by side on the store's readers.
class SessionSearch {
public:
    // How corrections find their words: from the vocabulary held in memory for the index's
    // revision, or by the vocabulary table's queries alone (the reference the first must match).
    enum class Corrections { Held, Queried };
    // Whether a later search has made this one pointless (a person typed on): asked before the
    // search starts and while its statements run, which then stop; such a search gives no rows
    // and leaves nothing held. Called on the index's threads.
    using Overtaken = std::function<bool()>;
    // Where a pass's words are so short that stemming keeps them, whether the stem table is
    // left out, or told their rows from the exact table's count and its passages marked on the
    // rows shown; or asked as the exact table is (the reference the first must match).
    enum class Stems { Shortened, Asked };

    explicit SessionSearch(SessionStore& store, Stems stems = Stems::Shortened);

    // Whether a word begins with this prefix exactly when its stem does, in every word: so for
    // one ASCII letter or digit, and for most two.
    static bool stemsKeep(const QString& prefix);

    std::vector<SessionHit> search(const QString& query, int limit, const QDateTime& now,
                                   Corrections corrections, const Overtaken& overtaken);

private:
    struct Ranked;
    // One statement of a search on each full-text table: its words, match and weight.
    enum class Joined { All, Near, Any };
    struct Pass {
        QStringList terms;
        QString match;
        double weight = 1;
        Joined joined = Joined::All;
    };
    void rank(std::map<QString, Ranked>& ranked, const std::vector<Pass>& passes, int limit,
              const QDateTime& now);
    // The best rows of a table for a match, best first; none when the statement fails.
    static std::optional<std::vector<SearchPasses::Row>> rowsOf(SqlDatabase& db, int table,
                                                                const QString& match, int limit);
    // The best rows of the exact table for one letter alone, from the rows' counts of it; none
    // where they cannot answer.
    std::optional<std::vector<SearchPasses::Row>> rowsOfLetter(const QString& letter, int limit);
    // The sessions of these rows of a statement, with their ranks, in the same order.
    static std::optional<std::vector<SearchPasses::Row>>
    sessionRowsOf(SqlDatabase& db, const std::vector<std::pair<std::int64_t, double>>& ranked);
    // A lower bound of the rows in which a word begins with this prefix of one letter or two:
    // half the table or more, or -1 when a few quick counts do not show that much.
    std::int64_t rowsAtLeast(const QString& prefix);
    // A letter's rows and each row's counts of it from complete counts, read once in the
    // revision; none while incomplete.
    std::optional<LetterCounts::Spread> spreadOf(const QString& letter);
    std::optional<qint64> sessionsHardlyHaving(const QString& term, Corrections corrections);
    QStringList corrected(const QString& term, Corrections corrections);
    std::vector<SessionHit> passages(const std::vector<Ranked>& ranked);
    // The marked titles and passages of these rows of a table for a match.
    // None when the statement fails or is stopped.
    static std::optional<std::map<qint64, SearchPasses::Passage>>
    passagesOf(SqlDatabase& db, const QString& table, const QString& match, bool lookUp,
               const QStringList& refs);
    // Runs work(i, db, rank) for each i below `count`, on the reader readerOf(i) names beside
    // the store's connection, or on that connection where it names none or the reader cannot
    // open the file; the results come in the order of i.
    template <typename Where, typename F>
    auto sideBySide(std::size_t count, Where readerOf, F work);

    SessionStore& store_;
    Stems stems_;
    SessionVocabulary vocabulary_;
    SearchPasses passes_;
    // The revision of the search that runs, for the readers' held lengths.
    std::pair<std::int64_t, std::int64_t> revision_{-1, -1};
    // rowsAtLeast's answers for the revision.
    std::map<QString, std::int64_t> letterRows_;
    // Every row's letter counts in the revision, and the latest letter's spread from them, for
    // every statement and the rows' least count alike.
    std::optional<LetterCounts::Records> letters_;
    std::optional<std::pair<char, LetterCounts::Spread>> spread_;
    // The running search's; its statements on every connection stop once it answers true.
    const Overtaken* overtaken_ = nullptr;
};
