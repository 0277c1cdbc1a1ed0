#pragma once

#include "index/FullTextTokens.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SqlDatabase;

// A row of the index's full-text tables matched outside FTS5: the query's phrases as FTS5 reads
// them, the row's columns tokenized as the table's tokenizer gives them, and each phrase's
// places in the row, kept near each other as FTS5's NEAR keeps them.
namespace RowMatch {

constexpr int nearDistance = 10;
constexpr int columnCount = 4;

struct Phrase {
    std::vector<std::string> tokens; // the last one a prefix
    int firstSlot = 0;
};

struct Column {
    QByteArray text;
    std::vector<std::pair<int, int>> bytes; // each token's range
};

// The query's phrases as FTS5 reads them, each token of each one bit of a token's flags.
struct Query {
    std::vector<Phrase> phrases;
    struct Slot {
        std::string token;
        bool prefix = false;
    };
    std::vector<Slot> slotted;
    char letter = 0;
};

// None where FTS5 would drop a phrase, or the query has more tokens than a row's flags hold.
std::optional<Query> queryOf(const FullTextTokens& tokens, const QStringList& terms);

inline bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) & 0x80)
            return false;
    return true;
}

// The tokens of a column in order, as the exact table's tokenizer gives them. unicode61 takes
// the letters and digits of ASCII text as its tokens, folded to lower case, and everything else
// as what separates them: such text is read here, and any other by the tokenizer itself.
template <typename F> int scan(const FullTextTokens& exact, std::string_view text, F&& each) {
    if (!isAscii(text))
        return exact.document(text, each);
    std::string token;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        while (i < n && !FullTextTokens::isAsciiTokenByte(text[i]))
            ++i;
        if (i == n)
            break;
        const std::size_t start = i;
        token.clear();
        for (; i < n && FullTextTokens::isAsciiTokenByte(text[i]); ++i)
            token += (text[i] >= 'A' && text[i] <= 'Z') ? char(text[i] + 32) : text[i];
        each(std::string_view(token), static_cast<int>(start), static_cast<int>(i));
    }
    return SQLITE_OK;
}

// The columns FTS5 reads for a row of the table.
std::optional<std::vector<Column>> columnsOf(SqlDatabase& db, std::int64_t ref);

inline std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Each phrase's places in the row (column << 32 | offset), each column's tokens' byte ranges
// kept; whether every phrase is there, and near the others where asked.
struct Matched {
    std::vector<std::vector<std::int64_t>> positions;
    int length = 0;
    bool found = false;
};

// `stemmed` is the stem table's tokenizer, or null for the exact table's.
std::optional<Matched> matchRow(const FullTextTokens& exact, const FullTextTokens* stemmed,
                                const Query& query, bool nearBy, std::vector<Column>& columns);

// FTS5's NEAR: keeps of each phrase's positions those its walk takes as part of a group within
// the distance, as FTS5 does; whether there is one.
bool nearGroups(std::vector<std::vector<std::int64_t>>& lists, const std::vector<Phrase>& phrases);

} // namespace RowMatch
