/*
 * Finds the vocabulary words on which a prefix search of the stem table and one of the exact table
 * disagree. A typed prefix is first shortened to a start, the words in that range are read and
 * stemmed, and each word and its stem are then compared with the prefix. The middle result depends
 * on the start alone, so a caller can keep it and compare further prefixes without reading again.
 */
#include "index/StemPrefix.h"

#include "index/FullTextTokens.h"
#include "platform/SqlStatement.h"

#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

bool isAsciiWord(const QString& prefix) {
    return std::all_of(prefix.begin(), prefix.end(), [](QChar c) {
        return c.unicode() < 0x80 && FullTextTokens::isAsciiTokenByte(char(c.unicode()));
    });
}

// The words of the vocabulary that begin with `start`, in byte order.
std::optional<std::vector<std::string>> wordsBeginning(SqlDatabase& db, const std::string& start) {
    // Raising the last byte gives the range's open end: "hop" reads from "hop" up to but not
    // including "hoq".
    std::string end = start;
    ++end.back();
    SqlStatement q(db, SqlStatement::kept,
                   "SELECT term FROM temp.session_words WHERE term >= ? AND term < ?",
                   {QString::fromStdString(start), QString::fromStdString(end)});
    std::vector<std::string> words;
    while (q.step()) {
        const QByteArrayView word = q.view(0);
        words.emplace_back(word.data(), static_cast<std::size_t>(word.size()));
    }
    // A failed step ends the loop just as the last row does; without this check a partial list
    // would pass for a complete one.
    if (q.failed())
        return std::nullopt;
    return words;
}

} // namespace

namespace StemPrefix {

std::string startOf(SqlDatabase& db, const QString& typed) {
    const QString prefix = typed.toLower();
    if (prefix.size() < 3 || !isAsciiWord(prefix))
        return {};
    const FullTextTokens stems(db, true);
    const std::string p = prefix.toStdString();
    std::string asked;
    int tokens = 0;
    const int rc = stems.prefixQuery(p, [&](std::string_view token, int, int) {
        asked = token;
        ++tokens;
    });
    if (rc != SQLITE_OK || tokens != 1 || asked != p)
        return {};
    // The search begins at the third letter and leaves out the letter found: "hope" gives "hop",
    // "usi" gives "us".
    return p.substr(0, p.find_first_of("eil", 2));
}

std::optional<Stemmed> stemmedFrom(SqlDatabase& db, const std::string& start) {
    const FullTextTokens stems(db, true);
    const auto words = wordsBeginning(db, start);
    if (start.empty() || !stems.isOpen() || !words)
        return std::nullopt;
    Stemmed out{start, {}};
    for (const std::string& word : *words) {
        std::string stem;
        int count = 0;
        stems.document(word, [&](std::string_view token, int, int) {
            stem = token;
            ++count;
        });
        // One word without exactly one stem voids the whole answer, as its pair could not be
        // compared.
        if (count != 1)
            return std::nullopt;
        out.words.emplace_back(word, std::move(stem));
    }
    return out;
}

std::optional<Words> wordsOf(const QString& typed, const Stemmed& stemmed) {
    const QString prefix = typed.toLower();
    const std::string p = prefix.toStdString();
    if (p.compare(0, stemmed.start.size(), stemmed.start) != 0)
        return std::nullopt;
    Words out{prefix, {}, {}};
    for (const auto& [word, stem] : stemmed.words) {
        const bool wordHas = word.compare(0, p.size(), p) == 0;
        const bool stemHas = stem.compare(0, p.size(), p) == 0;
        // For "usi", "using" with stem "us" lands here; for "hope", "hoping" with stem "hope" goes
        // to the other list.
        if (wordHas && !stemHas)
            out.fewer << QString::fromStdString(word);
        else if (stemHas && !wordHas)
            out.more << QString::fromStdString(word);
    }
    return out;
}

std::optional<Words> wordsOf(SqlDatabase& db, const QString& prefix) {
    const std::string start = startOf(db, prefix);
    const auto stemmed = start.empty() ? std::nullopt : stemmedFrom(db, start);
    return stemmed ? wordsOf(prefix, *stemmed) : std::nullopt;
}

} // namespace StemPrefix
