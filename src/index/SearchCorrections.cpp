/*
 * Decides whether a rare or absent search word should give way to a split or a near neighbour.
 * corrected first asks sessionsHardlyHaving for the word's session count, and no count means the
 * word is kept. It then tries the splits, and only if none is good enough the nearest word, both
 * measured against ten times that count. Either step reads the held vocabulary or queries the
 * table, as the caller chose; the held one must be brought to the index's revision with follow
 * beforehand.
 */
#include "index/SearchCorrections.h"

#include "index/Graphemes.h"
#include "index/SearchTables.h"
#include "index/SessionIndex.h"
#include "index/SessionStore.h"
#include "platform/SqlStatement.h"

#include <algorithm>

void SearchCorrections::follow(const std::pair<std::int64_t, std::int64_t>& revision) {
    vocabulary_.follow(revision);
}

// Zero and none lead opposite ways in corrected: zero lets it look for a replacement, while none
// makes it return the term untouched.
std::optional<qint64> SearchCorrections::sessionsHardlyHaving(const QString& term, From from) {
    store_.ensureVocabularyTable();
    // The name is put into the SQL because SQLite cannot bind a table name; the term itself is
    // bound, as a quoted prefix phrase.
    auto matches = [this, &term](const SearchTables::Table& table) {
        SqlStatement q(store_.db(),
                       QString("SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT 1").arg(table.name),
                       {SessionIndex::phrase(term)});
        return q.step();
    };
    if (from == From::Held) {
        // The exact table holds a word beginning with the term when its vocabulary does; the
        // tokenizer folds letters that are not plain ASCII, so only those are asked of it.
        const bool ascii =
            std::all_of(term.begin(), term.end(), [](QChar c) { return c.unicode() < 0x80; });
        // The cheapest test comes first, and a yes there spares the full-text queries.
        const bool any = vocabulary_.anyBeginning(store_.db(), term) ||
                         (!ascii && matches(SearchTables::tables[0])) ||
                         matches(SearchTables::tables[1]);
        if (!any)
            return 0;
        const auto count = vocabulary_.sessionsHaving(store_.db(), term);
        if (!count || vocabulary_.longerBeginning(store_.db(), term))
            return std::nullopt;
        return *count;
    }
    bool any = false;
    for (const SearchTables::Table& table : SearchTables::tables)
        any = any || matches(table);
    if (!any)
        return 0;
    // A table may match by prefix or stem while the vocabulary lacks the term itself; its count is
    // then unknown.
    SqlStatement doc(store_.db(), "SELECT doc FROM temp.session_words WHERE term = ?", {term});
    if (!doc.step())
        return std::nullopt;
    const qint64 count = doc.integer(0);
    // The range covers the words that begin with the term but are not the term: for "sess" it
    // takes in "session".
    SqlStatement longer(store_.db(),
                        "SELECT count(*) FROM temp.session_words WHERE term > ? AND term < ?",
                        {term, term + QString::fromUcs4(U"\U0010FFFF", 1)});
    if (longer.step() && longer.integer(0) > 0)
        return std::nullopt;
    return count;
}

QStringList SearchCorrections::corrected(const QString& term, From from) {
    // Each split reads two words and each edit scan compares the whole term: a word longer than
    // any a person misspells (a model may send a megabyte of it) is searched as it is.
    if (Graphemes::count(term) > SessionIndex::longestCorrected)
        return {term};
    const auto hardly = sessionsHardlyHaving(term, from);
    if (!hardly)
        return {term};
    const qint64 h = *hardly;
    const auto characters = Graphemes::split(term);
    const int length = static_cast<int>(characters.size());
    auto docOf = [this, from](const QString& word) -> qint64 {
        if (from == From::Held)
            return vocabulary_.sessionsHaving(store_.db(), word).value_or(0);
        SqlStatement q(store_.db(), "SELECT doc FROM temp.session_words WHERE term = ?", {word});
        return q.step() ? q.integer(0) : 0;
    };
    if (length >= 6) {
        int bestAt = -1;
        qint64 bestM = 0;
        // Both parts keep at least three characters, so a word of seven is tried at 3 and 4 only.
        for (int p = 3; p <= length - 3; ++p) {
            QString first, second;
            for (int i = 0; i < length; ++i)
                (i < p ? first : second) += characters[i];
            const qint64 m = std::min(docOf(first), docOf(second));
            // The rarer part decides. With h = 2, parts in 50 and 25 sessions give m = 25, which
            // passes the 20 needed; with h = 0 one session is enough. On a tie the earlier split
            // stays.
            if (m >= 1 && m >= 10 * h && m > bestM) {
                bestM = m;
                bestAt = p;
            }
        }
        if (bestAt >= 0) {
            QString first, second;
            for (int i = 0; i < length; ++i)
                (i < bestAt ? first : second) += characters[i];
            return {first, second};
        }
    }
    if (length >= 4) {
        // Words of four to seven characters may differ by one edit, longer ones by two.
        const int e = length <= 7 ? 1 : 2;
        std::optional<QString> best;
        qint64 bestDoc = 0;
        if (from == From::Held) {
            if (auto nearest = vocabulary_.nearest(store_.db(), term, length, e)) {
                best = nearest->word;
                bestDoc = nearest->sessions;
            }
        } else {
            SqlStatement q(
                store_.db(),
                "SELECT term, doc FROM temp.session_words WHERE length(term) BETWEEN ? AND ?",
                {std::int64_t(length - e), std::int64_t(length + e)});
            int bestDistance = 0;
            while (q.step()) {
                const QString candidate = q.text(0);
                const auto head = Graphemes::split(candidate);
                // A candidate must share the first character, a cheap test that spares the edit
                // table for most of the vocabulary's other words.
                if (head.empty() || head.front() != characters.front() || candidate == term)
                    continue;
                const int distance = SessionIndex::edits(term, candidate, e);
                if (distance > e)
                    continue;
                const qint64 doc = q.integer(1);
                // Distance goes before frequency, which only settles ties.
                if (!best || distance < bestDistance ||
                    (distance == bestDistance && doc > bestDoc)) {
                    best = candidate;
                    bestDistance = distance;
                    bestDoc = doc;
                }
            }
        }
        // Tested on the chosen word only: if the nearest is in too few sessions, a more common
        // word further off is not tried instead.
        if (best && bestDoc >= 10 * h)
            return {*best};
    }
    return {term};
}
