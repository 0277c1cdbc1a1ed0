/*
 * Matches one stored row against a search's phrases without running an FTS5 query. queryOf turns
 * the terms into phrases and gives each token a bit, columnsOf reads the row's texts, and matchRow
 * reduces each column to one flag word per token, so that a phrase is a run of successive bits on
 * successive tokens. The places found are packed integers in ascending order, which nearGroups
 * relies on when it narrows them to groups. The caller owns the columns, and matchRow rewrites
 * their byte ranges.
 */
#include "index/RowMatch.h"

#include "platform/SqlStatement.h"

#include <algorithm>

namespace {

// The most of a token FTS5 keeps in its index.
constexpr std::size_t longestToken = 32768;
// A row's match flags, one bit for each token of each phrase.
constexpr int mostTokens = 32;

} // namespace

namespace RowMatch {

// Needs at least one term, since the last phrase is read without a check. Phrases of two tokens
// and of one get firstSlot 0 and 2, and slotted is filled in the same order, so token j of a
// phrase is bit firstSlot + j.
std::optional<Query> queryOf(const FullTextTokens& tokens, const QStringList& terms) {
    Query query;
    int count = 0;
    for (const QString& term : terms) {
        Phrase phrase;
        phrase.firstSlot = count;
        const QByteArray text = term.toUtf8();
        tokens.prefixQuery(
            {text.constData(), static_cast<std::size_t>(text.size())},
            [&phrase](std::string_view token, int, int) { phrase.tokens.emplace_back(token); });
        if (phrase.tokens.empty())
            return std::nullopt; // FTS5 drops such a phrase, and the others move up
        count += static_cast<int>(phrase.tokens.size());
        query.phrases.push_back(std::move(phrase));
    }
    const Phrase& last = query.phrases.back();
    if (count > mostTokens)
        return std::nullopt;
    // The size is in bytes: a single letter outside ASCII takes two or more in UTF-8 and leaves
    // letter at 0.
    if (last.tokens.size() == 1 && last.tokens[0].size() == 1)
        query.letter = last.tokens[0][0];
    for (const Phrase& p : query.phrases)
        for (std::size_t j = 0; j < p.tokens.size(); ++j)
            query.slotted.push_back({p.tokens[j], j + 1 == p.tokens.size()});
    return query;
}

// The columns FTS5 reads for a row of the table.
std::optional<std::vector<Column>> columnsOf(SqlDatabase& db, std::int64_t ref) {
    SqlStatement read(db, SqlStatement::kept,
                      "SELECT title, prompts, folder, replies FROM session_columns WHERE id = ?",
                      {ref});
    if (!read.step())
        return std::nullopt;
    std::vector<Column> columns(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        const QByteArrayView text = read.view(c);
        // This constructor copies the bytes, so the columns do not depend on the statement once it
        // is gone.
        columns[static_cast<std::size_t>(c)].text = QByteArray(text.data(), text.size());
    }
    return columns;
}

// `stemmed` is the stem table's tokenizer, or null for the exact table's.
std::optional<Matched> matchRow(const FullTextTokens& exact, const FullTextTokens* stemmed,
                                const Query& query, bool nearBy, std::vector<Column>& columns) {
    Matched out;
    out.positions.resize(query.phrases.size());
    std::vector<std::uint32_t> flags;
    // A stem begins with its word's first letter: only a word that begins as a phrase's token
    // does is stemmed, on its own, as the tokenizer would within the text.
    std::string firsts;
    for (const Query::Slot& slot : query.slotted)
        firsts += slot.token.substr(0, 1);
    std::string stem;
    for (int c = 0; c < columnCount; ++c) {
        Column& column = columns[static_cast<std::size_t>(c)];
        flags.clear();
        column.bytes.clear();
        // Adds one entry to both bytes and flags, so an index into one is good for the other. A
        // token may set several bits: "index" sets that of a prefix "in" and that of an exact
        // "index".
        auto each = [&](std::string_view token, int start, int end) {
            column.bytes.emplace_back(start, end);
            token = token.substr(0, std::min(token.size(), longestToken));
            std::uint32_t set = 0;
            for (std::size_t s = 0; s < query.slotted.size(); ++s) {
                const std::string& t = query.slotted[s].token;
                if (query.slotted[s].prefix ? token.substr(0, t.size()) == t : token == t)
                    set |= std::uint32_t(1) << s;
            }
            flags.push_back(set);
        };
        const std::string_view text = viewOf(column.text);
        int rc = SQLITE_OK;
        if (!stemmed) {
            rc = scan(exact, text, each);
        } else if (!isAscii(text)) {
            rc = stemmed->document(text, each);
        } else {
            rc = scan(exact, text, [&](std::string_view token, int start, int end) {
                // A word that is not stemmed still gets its range and an empty flag word; without
                // them the later tokens would shift, and phrases, distances and the length would
                // come out wrong.
                if (firsts.find(token[0]) == std::string::npos) {
                    column.bytes.emplace_back(start, end);
                    flags.push_back(0);
                    return;
                }
                stem.clear();
                stemmed->document(token, [&stem](std::string_view s, int, int) { stem = s; });
                // The range is the word's place in the column, as the stemmer sees the word alone
                // and counts from its start.
                each(stem, start, end);
            });
        }
        if (rc != SQLITE_OK)
            return std::nullopt;
        const int size = static_cast<int>(flags.size());
        out.length += size;
        for (std::size_t p = 0; p < query.phrases.size(); ++p) {
            const Phrase& phrase = query.phrases[p];
            const int n = static_cast<int>(phrase.tokens.size());
            // flags holds this column alone, so a phrase cannot run from one column into the next.
            for (int k = 0; k + n <= size; ++k) {
                bool all = true;
                for (int j = 0; j < n && all; ++j)
                    all = flags[static_cast<std::size_t>(k + j)] &
                          (std::uint32_t(1) << (phrase.firstSlot + j));
                // Token 5 of column 2 becomes 2 * 4294967296 + 5 = 8589934597. Places in different
                // columns are thus far more than any near distance apart.
                if (all)
                    out.positions[p].push_back((std::int64_t(c) << 32) | k);
            }
        }
    }
    out.found = std::all_of(out.positions.begin(), out.positions.end(),
                            [](const auto& list) { return !list.empty(); });
    // Runs only when each phrase has a place, as the walk needs lists that are not empty.
    if (out.found && nearBy)
        out.found = nearGroups(out.positions, query.phrases);
    return out;
}

// FTS5's NEAR: keeps of each phrase's positions those its walk takes as part of a group within
// the distance, as FTS5 does; whether there is one.
bool nearGroups(std::vector<std::vector<std::int64_t>>& lists, const std::vector<Phrase>& phrases) {
    constexpr std::int64_t end = std::int64_t(1) << 62;
    struct Reader {
        const std::vector<std::int64_t>* list = nullptr;
        std::size_t next = 0;
        std::int64_t at = 0;
        std::int64_t ahead = 0;
        // Moves one place on and looks one further. The first call fills only ahead, which is why
        // each reader is advanced twice before the walk.
        bool advance() {
            at = ahead;
            ahead = next < list->size() ? (*list)[next++] : end;
            return at == end;
        }
    };
    const std::size_t n = lists.size();
    std::vector<Reader> readers(n);
    std::vector<std::vector<std::int64_t>> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        readers[i].list = &lists[i];
        readers[i].advance();
        readers[i].advance();
    }
    for (;;) {
        std::int64_t last = readers[0].at;
        bool match = false;
        do {
            match = true;
            for (std::size_t i = 0; i < n; ++i) {
                Reader& r = readers[i];
                // With one-token phrases at 0 and 30, and at 35, last rises to 35 and least
                // becomes 35 - 1 - 10 = 24, so the first reader moves from 0 to 30 and the group
                // is 30 and 35.
                const std::int64_t least =
                    last - static_cast<std::int64_t>(phrases[i].tokens.size()) - nearDistance;
                if (r.at < least || r.at > last) {
                    match = false;
                    while (r.at < least)
                        if (r.advance())
                            goto done;
                    // A later place raises the group's end, so readers already checked may now lie
                    // too far back and the pass is repeated.
                    if (r.at > last)
                        last = r.at;
                }
            }
        } while (!match);
        // A reader that did not move since the last group would otherwise have its place listed
        // twice.
        for (std::size_t i = 0; i < n; ++i)
            if (out[i].empty() || out[i].back() != readers[i].at)
                out[i].push_back(readers[i].at);
        // The reader whose next place comes first moves on. Its advance reaches the end only when
        // no reader has a place left.
        std::size_t advanced = 0;
        std::int64_t least = readers[0].ahead;
        for (std::size_t i = 0; i < n; ++i) {
            if (readers[i].ahead < least) {
                least = readers[i].ahead;
                advanced = i;
            }
        }
        if (readers[advanced].advance())
            break;
    }
done:
    // A group adds to each list together, so the first list speaks for all of them.
    const bool found = !out[0].empty();
    lists = std::move(out);
    return found;
}

} // namespace RowMatch
