#include "index/ShortPrefixes.h"

#include "index/CommonRows.h"
#include "index/FullTextRank.h"
#include "index/SessionIndex.h"
#include "index/SessionStore.h"
#include "index/StemPrefix.h"
#include "platform/SqlStatement.h"

void ShortPrefixes::follow(const std::pair<std::int64_t, std::int64_t>& revision) {
    if (revision == revision_)
        return;
    // Every row's letter counts, which cost the most to read, are read again only for the rows
    // written since, where the store can tell them.
    const auto written = letters_ ? store_.rowsWrittenSince(revision_) : std::nullopt;
    revision_ = revision;
    rows_.clear();
    same_.clear();
    stemmed_.clear();
    spread_.reset();
    pairs_.clear();
    if (written && letters_)
        letters_ = LetterCounts::recordsOf(store_.db(), *letters_, *written);
    else
        letters_.reset();
}

std::optional<LetterCounts::Spread> ShortPrefixes::pairOf(const QString& pair) {
    for (const auto& [held, spread] : pairs_)
        if (held == pair)
            return spread;
    const auto spread = CommonRows::spreadOf(store_.db(), pair);
    if (!spread)
        return std::nullopt;
    if (pairs_.size() == 4)
        pairs_.erase(pairs_.begin());
    pairs_.emplace_back(pair, *spread);
    return spread;
}

std::optional<LetterCounts::Spread> ShortPrefixes::spreadOf(const QString& prefix) {
    if (prefix.size() == 2)
        return pairOf(prefix.toLower());
    const char l = LetterCounts::letterOf(prefix.front().unicode());
    if (spread_ && spread_->first == l)
        return spread_->second;
    // Counts still being filled answer later; only what they gave is kept.
    if (!letters_)
        letters_ = LetterCounts::recordsOf(store_.db());
    if (!letters_)
        return std::nullopt;
    auto spread = LetterCounts::spreadOf(*letters_, l);
    if (spread)
        spread_.emplace(l, *spread);
    return spread;
}

std::int64_t ShortPrefixes::rowsAtLeast(const QString& prefix,
                                        const std::function<bool()>& stopped) {
    if (const auto found = rows_.find(prefix); found != rows_.end())
        return found->second;
    if (const auto spread = prefix.size() == 1 ? spreadOf(prefix) : std::nullopt) {
        const std::int64_t least = 2 * spread->having >= spread->rows ? spread->having : -1;
        rows_.emplace(prefix, least);
        return least;
    }
    // The rows of the table, and of the two letters or of a few of the letter's two-letter
    // prefixes, each one list of the exact table's prefix index: the first that reaches half
    // the rows settles the weight.
    QStringList lists;
    if (prefix.size() == 2)
        lists << prefix;
    else
        for (const char second : {'e', 'a', 'o', 'i', 'u', 't', 'h', 'r', 'n', 'l', 's', 'y'})
            lists << prefix + QLatin1Char(second);
    std::int64_t least = -1;
    const std::int64_t rows = FullTextRank::rowsOf(store_.db(), "sessions_fts").value_or(-1);
    for (const QString& two : lists) {
        if (rows < 0)
            break;
        SqlStatement q(store_.db(), SqlStatement::kept,
                       "SELECT count(*) FROM sessions_fts WHERE sessions_fts MATCH ?",
                       {SessionIndex::phrase(two)});
        if (!q.step())
            break;
        if (2 * q.integer(0) >= rows) {
            least = q.integer(0);
            break;
        }
    }
    // A search stopped meanwhile keeps nothing.
    if (!(stopped && stopped()))
        rows_.emplace(prefix, least);
    return least;
}

bool ShortPrefixes::sameOnStems(const QString& prefix, const std::function<bool()>& stopped) {
    if (const auto found = same_.find(prefix); found != same_.end())
        return found->second;
    const std::string start = StemPrefix::startOf(store_.db(), prefix);
    // Typing goes on from a prefix, whose words' start the next one's begins with.
    const StemPrefix::Stemmed* stemmed = nullptr;
    for (const StemPrefix::Stemmed& held : stemmed_)
        if (!start.empty() && start.compare(0, held.start.size(), held.start) == 0)
            stemmed = &held;
    if (!stemmed && !start.empty() && store_.ensureVocabularyTable())
        if (auto read = StemPrefix::stemmedFrom(store_.db(), start)) {
            if (stemmed_.size() == 4)
                stemmed_.erase(stemmed_.begin());
            stemmed_.push_back(std::move(*read));
            stemmed = &stemmed_.back();
        }
    const auto words = stemmed ? StemPrefix::wordsOf(prefix, *stemmed) : std::nullopt;
    const bool same = words && words->fewer.isEmpty() && words->more.isEmpty();
    // A search stopped meanwhile keeps nothing.
    if (!(stopped && stopped()))
        same_.emplace(prefix, same);
    return same;
}
