#include "index/StemPrefix.h"

#include "index/FullTextTokens.h"
#include "platform/SqlStatement.h"

#include <algorithm>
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
    if (q.failed())
        return std::nullopt;
    return words;
}

} // namespace

namespace StemPrefix {

std::optional<Words> wordsOf(SqlDatabase& db, const QString& typed) {
    const QString prefix = typed.toLower();
    if (prefix.size() < 3 || !isAsciiWord(prefix))
        return std::nullopt;
    const FullTextTokens stems(db, true);
    if (!stems.isOpen())
        return std::nullopt;
    const std::string p = prefix.toStdString();
    std::string asked;
    int tokens = 0;
    stems.prefixQuery(p, [&](std::string_view token, int, int) {
        asked = token;
        ++tokens;
    });
    if (tokens != 1 || asked != p)
        return std::nullopt;
    const std::size_t gained = p.find_first_of("eil", 2);
    const auto words = wordsBeginning(db, p.substr(0, gained));
    if (!words)
        return std::nullopt;
    Words out{prefix, {}, {}};
    for (const std::string& word : *words) {
        std::string stem;
        int count = 0;
        stems.document(word, [&](std::string_view token, int, int) {
            stem = token;
            ++count;
        });
        if (count != 1)
            return std::nullopt;
        const bool wordHas = word.compare(0, p.size(), p) == 0;
        const bool stemHas = stem.compare(0, p.size(), p) == 0;
        if (wordHas && !stemHas)
            out.fewer << QString::fromStdString(word);
        else if (stemHas && !wordHas)
            out.more << QString::fromStdString(word);
    }
    return out;
}

} // namespace StemPrefix
