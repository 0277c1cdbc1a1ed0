/*
 * Answers questions about the indexed words by loading all words of one first character as a
 * slice, then searching it by bytes or by edit distance. slice() looks in memory, then in the
 * slices kept in the file, then in temp.session_words, and writes what it read there back to the
 * file. follow() has to be called with the index's current revision before the lookups, or they go
 * on answering from the old words. Nothing here creates temp.session_words; it must exist before a
 * lookup reads it.
 */
#include "index/SessionVocabulary.h"

#include "index/Graphemes.h"
#include "index/IndexSchema.h"
#include "index/SessionIndex.h"
#include "platform/SqlStatement.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// Gives the key of a word's slice. A character outside the basic plane takes two code units, which
// are joined here so that its words share one slice; empty text gives 0.
char32_t firstCodePoint(const QString& text) {
    if (text.isEmpty())
        return 0;
    const QChar high = text.front();
    if (high.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(high, text[1]);
    return high.unicode();
}

QByteArray utf8Of(char32_t code) {
    return QString::fromUcs4(&code, 1).toUtf8();
}

// The restricted edit distance of two ASCII words, exact up to `bound` and bound + 1 beyond it:
// a row whose every cell is past the bound cannot come back under it.
int asciiEdits(const QString& a, const QString& b, int bound) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    // Each edit changes the length by one at most, so "cat" and "catalog", four apart, are past a
    // bound of 2 without filling the table.
    if (std::abs(n - m) > bound)
        return bound + 1;
    constexpr int widest = 64;
    // The table has a fixed size on the stack, so longer words go to the general function, with
    // its result capped to keep the same contract.
    if (n >= widest || m >= widest)
        return std::min(SessionIndex::edits(a, b, bound), bound + 1);
    std::array<std::array<int, widest + 1>, widest + 1> d;
    for (int j = 0; j <= m; ++j)
        d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        d[i][0] = i;
        int least = d[i][0];
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two neighbouring letters swapped count as one edit: for "ab" and "ba" the last cell
            // takes d[0][0] + 1 = 1, where substitutions alone would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, d[i - 2][j - 2] + 1);
            d[i][j] = value;
            least = std::min(least, value);
        }
        // A swap reaches back two rows, so the row before must be past the bound too.
        if (least > bound && i > 1) {
            int before = d[i - 1][0];
            for (int j = 1; j <= m; ++j)
                before = std::min(before, d[i - 1][j]);
            if (before > bound)
                return bound + 1;
        }
    }
    return std::min(d[n][m], bound + 1);
}

} // namespace

// Drops whatever was read under another revision, including the file revision, which is then read
// again on demand. References handed out by slice() end here.
void SessionVocabulary::follow(const std::pair<std::int64_t, std::int64_t>& revision) {
    if (revision == revision_)
        return;
    revision_ = revision;
    fileRevision_.reset();
    slices_.clear();
    looked_.clear();
}

const QByteArray& SessionVocabulary::fileRevision(SqlDatabase& db) {
    if (!fileRevision_) {
        // FTS5's averages record (rows and tokens) and structure record (its segments, with a
        // counter of every change): both move with each write of the table.
        QByteArray revision;
        SqlStatement q(db, SqlStatement::kept,
                       "SELECT block FROM sessions_fts_data WHERE id IN (1, 10) ORDER BY id");
        int records = 0;
        while (q.step()) {
            const QByteArray block = q.bytes(0);
            // The size before each block keeps the border between the two records unambiguous in
            // the joined key.
            revision += QByteArray::number(block.size()) + ':' + block;
            ++records;
        }
        // An empty value is remembered as well, so after a failed read the slices in the file are
        // neither read nor written until follow() sees a new revision.
        fileRevision_ = q.failed() || records != 2 ? QByteArray() : revision;
    }
    return *fileRevision_;
}

// Unpacks a slice written by keep() under the same file revision. No row, or a record that ends
// too early, gives none, and slice() then reads the vocabulary table instead.
std::optional<std::vector<SessionVocabulary::Word>> SessionVocabulary::keptSlice(SqlDatabase& db,
                                                                                 char32_t first) {
    const QByteArray& revision = fileRevision(db);
    if (revision.isEmpty())
        return std::nullopt;
    SqlStatement q(db, SqlStatement::kept,
                   "SELECT words FROM vocabulary_slices WHERE first = ? AND revision = ?",
                   {std::int64_t(first), SqlStatement::Blob{revision}});
    if (!q.step())
        return std::nullopt;
    // Each word as its UTF-8 length, its bytes and its sessions (native integers).
    const QByteArrayView packed = q.view(0);
    std::vector<Word> words;
    qsizetype at = 0;
    while (at < packed.size()) {
        qint32 length = 0;
        std::int64_t sessions = 0;
        if (packed.size() - at < qsizetype(sizeof length))
            return std::nullopt;
        std::memcpy(&length, packed.data() + at, sizeof length);
        at += sizeof length;
        // The length is checked before it is used, and the room for the session count along with
        // it, so neither read below passes the end of the blob.
        if (length < 0 || packed.size() - at < length + qsizetype(sizeof sessions))
            return std::nullopt;
        Word word;
        word.utf8 = packed.sliced(at, length).toByteArray();
        at += length;
        std::memcpy(&sessions, packed.data() + at, sizeof sessions);
        at += sizeof sessions;
        word.text = QString::fromUtf8(word.utf8);
        word.sessions = sessions;
        word.ascii = isAscii(word.text);
        words.push_back(std::move(word));
    }
    return words;
}

// Packs the words in the order given, which keptSlice() hands back unchanged. A word of 3 bytes
// takes 4 + 3 + 8 = 15 bytes.
void SessionVocabulary::keep(SqlDatabase& db, char32_t first, const std::vector<Word>& words) {
    const QByteArray& revision = fileRevision(db);
    if (revision.isEmpty())
        return;
    QByteArray packed;
    for (const Word& word : words) {
        const qint32 length = static_cast<qint32>(word.utf8.size());
        packed.append(reinterpret_cast<const char*>(&length), sizeof length);
        packed.append(word.utf8);
        packed.append(reinterpret_cast<const char*>(&word.sessions), sizeof word.sessions);
    }
    // A cache: never waited for while another connection writes (a build holds the file for a
    // while), and only the slices of the current revision are kept. Each statement commits on
    // its own, so that one stopped midway (the search was overtaken) leaves no transaction open.
    db.setBusyTimeout(0);
    SqlStatement::exec(db, "DELETE FROM vocabulary_slices WHERE revision != ?",
                       {SqlStatement::Blob{revision}});
    SqlStatement::exec(
        db,
        "INSERT OR REPLACE INTO vocabulary_slices(first, revision, words) "
        "VALUES(?, ?, ?)",
        {std::int64_t(first), SqlStatement::Blob{revision}, SqlStatement::Blob{packed}});
    // The connection is shared with other statements, which must wait for a writer as usual again.
    db.setBusyTimeout(IndexSchema::busyWaitMilliseconds);
}

// The reference stays good until follow() moves to a new revision, or, for a slice cut short,
// until the next such slice replaces it.
const SessionVocabulary::Slice& SessionVocabulary::slice(SqlDatabase& db, char32_t first) {
    auto found = slices_.find(first);
    if (found != slices_.end())
        return found->second;
    Slice slice;
    bool whole = true;
    if (auto kept = keptSlice(db, first)) {
        slice.words = std::move(*kept);
    } else {
        // Words that begin with one character lie between it and the next one in byte order.
        const QByteArray low = utf8Of(first), high = utf8Of(first + 1);
        SqlStatement q(db, "SELECT term, doc FROM temp.session_words WHERE term >= ? AND term < ?",
                       {QString::fromUtf8(low), QString::fromUtf8(high)});
        while (q.step()) {
            Word word;
            word.text = q.text(0);
            word.utf8 = word.text.toUtf8();
            word.sessions = q.integer(1);
            word.ascii = isAscii(word.text);
            slice.words.push_back(std::move(word));
        }
        // step() ends the loop both at the last row and on an error, so only failed() tells a
        // whole slice from a partial one. A partial one must not reach the file, where other
        // processes would take it for complete.
        whole = !q.failed();
        if (whole)
            keep(db, first, slice.words);
    }
    for (int i = 0; i < static_cast<int>(slice.words.size()); ++i)
        slice.byLength[static_cast<int>(slice.words[i].text.toUcs4().size())].push_back(i);
    // A slice cut short (the search was overtaken) serves only the search that read it.
    if (!whole) {
        unheld_ = std::move(slice);
        return unheld_;
    }
    return slices_.emplace(first, std::move(slice)).first->second;
}

// Looks only in memory and reads nothing, so that asking about a single word does not load a whole
// slice.
const SessionVocabulary::Slice* SessionVocabulary::loaded(const QString& word) const {
    auto found = slices_.find(firstCodePoint(word));
    return found == slices_.end() ? nullptr : &found->second;
}

std::optional<std::int64_t> SessionVocabulary::sessionsHaving(SqlDatabase& db,
                                                              const QString& word) {
    if (word.isEmpty())
        return std::nullopt;
    // A held slice has every word of its character, so a word not found in it is not in the table
    // and needs no query.
    if (const Slice* held = loaded(word)) {
        const QByteArray key = word.toUtf8();
        auto at = std::lower_bound(held->words.begin(), held->words.end(), key,
                                   [](const Word& w, const QByteArray& k) { return w.utf8 < k; });
        if (at != held->words.end() && at->utf8 == key)
            return at->sessions;
        return std::nullopt;
    }
    auto found = looked_.find(word);
    if (found != looked_.end())
        return found->second;
    SqlStatement q(db, "SELECT doc FROM temp.session_words WHERE term = ?", {word});
    std::optional<std::int64_t> sessions;
    if (q.step())
        sessions = q.integer(0);
    // A word the table lacks is remembered as none, which saves asking again; a failed query is
    // not, as it says nothing about the word.
    if (!q.failed())
        looked_.emplace(word, sessions);
    return sessions;
}

// In byte order the words beginning with a prefix stand together, starting at the first word not
// less than it, so looking at that one word is enough.
bool SessionVocabulary::anyBeginning(SqlDatabase& db, const QString& prefix) {
    const Slice& held = slice(db, firstCodePoint(prefix));
    const QByteArray key = prefix.toUtf8();
    auto at = std::lower_bound(held.words.begin(), held.words.end(), key,
                               [](const Word& w, const QByteArray& k) { return w.utf8 < k; });
    return at != held.words.end() && at->utf8.startsWith(key);
}

bool SessionVocabulary::longerBeginning(SqlDatabase& db, const QString& prefix) {
    const Slice& held = slice(db, firstCodePoint(prefix));
    const QByteArray key = prefix.toUtf8();
    // Starts past the prefix itself. Among "car", "cart" and "cat", the prefix "car" lands on
    // "cart" and holds, while "cart" lands on "cat" and does not.
    auto at = std::upper_bound(held.words.begin(), held.words.end(), key,
                               [](const QByteArray& k, const Word& w) { return k < w.utf8; });
    return at != held.words.end() && at->utf8.startsWith(key);
}

std::optional<SessionVocabulary::Candidate>
SessionVocabulary::nearest(SqlDatabase& db, const QString& term, int length, int bound) {
    const auto termCharacters = Graphemes::split(term);
    if (termCharacters.empty())
        return std::nullopt;
    const Slice& held = slice(db, firstCodePoint(term));
    const bool termAscii = isAscii(term);
    const QStringView head = termCharacters.front();
    std::optional<Candidate> best;
    int bestIndex = 0;
    // Only buckets of a possible length are visited: with length 5 and bound 2, those of 3 to 7
    // code points.
    for (auto bucket = held.byLength.lower_bound(length - bound);
         bucket != held.byLength.end() && bucket->first <= length + bound; ++bucket) {
        for (int index : bucket->second) {
            const Word& word = held.words[index];
            if (word.text == term)
                continue;
            const bool ascii = termAscii && word.ascii;
            // A slice shares a first code point, which is not always a whole character: a plain
            // "e" and an "e" followed by a combining accent lie in the same slice but differ here.
            // ASCII words need no such check.
            if (!ascii && Graphemes::split(word.text).front() != head)
                continue;
            const int distance = ascii ? asciiEdits(term, word.text, bound)
                                       : SessionIndex::edits(term, word.text, bound);
            if (distance > bound)
                continue;
            // Buckets go by length and not in the table's order, so the index is compared to
            // settle full ties.
            const bool better = !best || distance < best->distance ||
                                (distance == best->distance &&
                                 (word.sessions > best->sessions ||
                                  (word.sessions == best->sessions && index < bestIndex)));
            if (better) {
                best = Candidate{word.text, distance, word.sessions};
                bestIndex = index;
            }
        }
    }
    return best;
}
