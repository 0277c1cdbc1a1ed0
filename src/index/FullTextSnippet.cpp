/*
 * Writes passages of a column's text with marks around the matches. snippet() groups FTS5's
 * matches by column and wraps the current row in a Row, and passage() has written() do the work in
 * two tokenizer passes: one finds sentence starts for scoring candidate windows, the other writes
 * the winning window token by token. highlight() uses that second pass alone, over the whole
 * column. A pass keeps its state in a struct handed to the tokenizer as its context. Matches must
 * stay in offset order, since the binary search and the joining of overlaps rely on it.
 */
#include "index/FullTextSnippet.h"

#include "index/FullTextApi.h"
#include "platform/SqlDatabase.h"

#include <algorithm>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

using FullTextSnippet::Instance;
using FullTextSnippet::Matches;
using FullTextSnippet::Row;

// snippet()'s score of the window of `tokens` tokens from `start`: 1000 for each phrase found in
// it, 1 for each further match; and, wanted for a window around a match, where it would begin to
// centre the matches in a column of `columnSize` tokens.
int score(const Matches& matches, int start, int tokens, int columnSize, int* adjusted) {
    std::vector<unsigned char> seen(matches.sizes.size(), 0);
    const long long end = static_cast<long long>(start) + tokens;
    int total = 0, first = -1, last = 0;
    // The binary search skips what lies before the window, and the loop stops at the first match
    // at or past `end`. With matches at 3, 8, 8 and 20, a window of 16 tokens from 8 sees the last
    // three; if their phrases are 0, 1 and 0 the score is 1000 + 1000 + 1 = 2001.
    for (std::size_t i = matches.from(start);
         i < matches.instances.size() && matches.instances[i].offset < end; ++i) {
        const Instance& match = matches.instances[i];
        total += seen[match.phrase] ? 1 : 1000;
        seen[match.phrase] = 1;
        if (first < 0)
            first = match.offset;
        last = match.offset + matches.sizes[match.phrase];
    }
    if (adjusted) {
        // Half of the tokens not spanned by matches go before the first one. With 16 tokens and a
        // one-token match at 40, (16 - 1) / 2 = 7 gives 33; in a column of 45 tokens 33 + 16
        // passes the end, so the window moves back to 29. A negative start, from an early match or
        // a short column, becomes 0.
        long long at = first - (tokens - (last - first)) / 2;
        if (at + tokens > columnSize)
            at = columnSize - tokens;
        if (at < 0)
            at = 0;
        *adjusted = static_cast<int>(at);
    }
    return total;
}

// The token positions that begin a sentence, up to the last one that can matter.
struct Sentences {
    const char* text = nullptr;
    int position = 0;
    int last = 0;
    std::vector<int> firsts;
};

int sentenceToken(void* context, int flags, const char*, int, int start, int) {
    auto* s = static_cast<Sentences*>(context);
    // A colocated token shares the place of the token before it; counting it would shift later
    // positions away from the matches' offsets.
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    if (s->position > s->last)
        return SQLITE_DONE; // no match lies further on
    // Walks back over the white space before the token. A sentence begins where there is some and
    // a full stop or colon stands before it: "Next" in "Done. Next" counts, "14" in "3.14" does
    // not. The column's first token counts in any case.
    if (s->position > 0) {
        int i = start - 1;
        char c = 0;
        for (; i >= 0; --i) {
            c = s->text[i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
        }
        if (i != start - 1 && (c == '.' || c == ':'))
            s->firsts.push_back(s->position);
    } else {
        s->firsts.push_back(0);
    }
    ++s->position;
    return SQLITE_OK;
}

// The matches of the chosen column, overlapping ones taken together, as highlight() walks them.
struct Coalesced {
    const Matches* matches = nullptr;
    std::size_t next = 0;
    int start = -1;
    int end = -1;

    // Moves to the next range of overlapping matches, both ends inclusive, or to -1 when none is
    // left. A three-token match at 4 covers 4 to 6, so a two-token match at 6 widens the range to
    // 4 to 7, while one at 8 begins the next range.
    void advance() {
        start = end = -1;
        const auto& all = matches->instances;
        while (next < all.size()) {
            const int last = all[next].offset - 1 + matches->sizes[all[next].phrase];
            if (start < 0) {
                start = all[next].offset;
                end = last;
            } else if (all[next].offset <= end) {
                end = std::max(end, last);
            } else {
                break;
            }
            ++next;
        }
    }
};

struct Highlight {
    // Token positions, both inclusive. A rangeEnd of -1 means no window; positions count from 0,
    // so none equals it.
    int rangeStart = 0;
    int rangeEnd = -1;
    const char* open = "";
    const char* close = "";
    const char* text = nullptr;
    Coalesced matches;
    int position = 0;
    // Byte offset up to which the text is written or passed over. copyTo() does not move it, so
    // its callers set it where more text follows.
    int copied = 0;
    bool opened = false;
    std::string out;

    void copyTo(int offset) {
        out.append(text + copied, static_cast<std::size_t>(std::max(offset - copied, 0)));
    }
};

// Writes text lazily, at match borders and at the window's end. For "a red fox ran" with tokens 1
// to 2 matched, "red" writes "a " and the open mark, "fox" writes "red fox", and "ran" writes the
// close mark; " ran" is left to the caller's final copyTo().
int highlightToken(void* context, int flags, const char*, int, int start, int end) {
    auto* h = static_cast<Highlight*>(context);
    if (flags & FTS5_TOKEN_COLOCATED)
        return SQLITE_OK;
    const int position = h->position++;
    if (h->rangeEnd >= 0) {
        if (position > h->rangeEnd)
            return SQLITE_DONE; // past the window: nothing more is written
        if (position < h->rangeStart)
            return SQLITE_OK;
        // Drops the text before the window. A window from token 0 keeps `copied` at 0, so that
        // punctuation ahead of the first token is still written.
        if (h->rangeStart && position == h->rangeStart)
            h->copied = start;
    }
    // A mark is closed at the next token that leaves a gap after the written text, not at the
    // match's last token, so matched tokens that touch share one mark. The gap itself is not
    // written yet, which puts the close mark right behind the match.
    if (h->opened && (position <= h->matches.start || h->matches.start < 0) && start > h->copied) {
        h->out += h->close;
        h->opened = false;
    }
    if (position == h->matches.start && !h->opened) {
        h->copyTo(start);
        h->out += h->open;
        h->copied = start;
        h->opened = true;
    }
    if (position == h->matches.end) {
        if (!h->opened) {
            h->out += h->open;
            h->opened = true;
        }
        h->copyTo(end);
        h->copied = end;
        h->matches.advance();
    }
    // The window's last token may lie inside a match: with a window ending at 15 and a match over
    // 14 to 17, the text through token 15 is written before the mark closes. If the match ended
    // here, its text is already out and only the close mark is added.
    if (position == h->rangeEnd) {
        if (h->opened) {
            if (h->matches.start >= 0 && position >= h->matches.start) {
                h->copyTo(end);
                h->copied = end;
            }
            h->out += h->close;
            h->opened = false;
        }
        h->copyTo(end);
        h->copied = end;
    }
    return SQLITE_OK;
}

// An SQL NULL becomes an empty string, because the marks are later appended to a std::string,
// which cannot take a null pointer.
const char* textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? text : "";
}

// snippet()'s text of one column, or of the best column when it is negative; none when the
// column has no text.
std::optional<std::string> written(Row& row, const std::vector<Matches>& byColumn, int column,
                                   const char* open, const char* close, const char* ellipsis,
                                   int tokens, int& rc) {
    const int columns = static_cast<int>(byColumn.size());
    int bestColumn = column >= 0 ? column : 0;
    int bestStart = 0, bestScore = 0, bestColumnSize = 0;
    for (int i = 0; rc == SQLITE_OK && i < columns; ++i) {
        if (column >= 0 && column != i)
            continue;
        const Matches& matches = byColumn[static_cast<std::size_t>(i)];
        Sentences sentences;
        int length = 0;
        rc = row.text(i, &sentences.text, &length);
        if (rc != SQLITE_OK)
            break;
        // Sentence starts serve only to place windows around matches, so a column without matches
        // is not tokenized.
        if (!matches.instances.empty()) {
            sentences.last = matches.instances.back().offset;
            rc = row.tokenize(i, sentences.text, length, &sentences, sentenceToken);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            if (rc != SQLITE_OK)
                break;
        }
        int columnSize = 0;
        rc = row.size(i, &columnSize);
        if (rc != SQLITE_OK)
            break;
        for (const Instance& match : matches.instances) {
            // An offset beyond the column's size means the index and the row disagree; the error
            // code also ends the outer loop.
            if (match.offset > columnSize) {
                rc = SQLITE_CORRUPT_VTAB;
                break;
            }
            int adjusted = 0;
            const int found = score(matches, match.offset, tokens, columnSize, &adjusted);
            if (found > bestScore) {
                bestScore = found;
                bestColumn = i;
                bestStart = adjusted;
                bestColumnSize = columnSize;
            }
            const auto& firsts = sentences.firsts;
            // Also tries a window from the start of the match's sentence. Its bonus outweighs some
            // repeated matches but not another phrase: 1000 + 100 beats a centred 1001 and loses
            // to 2000. Ties keep the window found first. A column that fits in the window starts
            // at 0 anyway.
            if (!firsts.empty() && columnSize > tokens) {
                const auto after = std::upper_bound(firsts.begin(), firsts.end(), match.offset);
                const int first = after == firsts.begin() ? firsts.front() : *(after - 1);
                if (first < match.offset) {
                    const int found = score(matches, first, tokens, columnSize, nullptr) +
                                      (first == 0 ? 120 : 100);
                    if (found > bestScore) {
                        bestScore = found;
                        bestColumn = i;
                        bestStart = first;
                        bestColumnSize = columnSize;
                    }
                }
            }
        }
    }

    Highlight h;
    int length = 0;
    if (rc == SQLITE_OK)
        rc = row.text(bestColumn, &h.text, &length);
    // Still 0 when no window scored; the size is needed below to choose between the text's tail
    // and an ellipsis.
    if (rc == SQLITE_OK && bestColumnSize == 0)
        rc = row.size(bestColumn, &bestColumnSize);
    if (rc == SQLITE_OK && h.text) {
        h.open = open;
        h.close = close;
        h.matches.matches = &byColumn[static_cast<std::size_t>(bestColumn)];
        h.matches.advance();
        h.rangeStart = bestStart;
        h.rangeEnd = bestStart + tokens - 1;
        if (bestStart > 0)
            h.out += ellipsis;
        // Tokens before the window do not advance the walk, so a range left behind would hold it
        // there and later matches would go unmarked.
        while (h.matches.start >= 0 && h.matches.start < bestStart)
            h.matches.advance();
        rc = row.tokenize(bestColumn, h.text, length, &h, highlightToken);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        // The tokens can run out before rangeEnd with a mark still open, as when the column's last
        // word matches.
        if (h.opened)
            h.out += close;
        // A window over 33 to 48 reaches the end of a 49-token column, so trailing punctuation is
        // kept; with 50 tokens an ellipsis follows.
        if (h.rangeEnd >= bestColumnSize - 1)
            h.copyTo(length);
        else
            h.out += ellipsis;
    }
    if (rc != SQLITE_OK || !h.text)
        return std::nullopt;
    return std::move(h.out);
}

// The row FTS5 is at.
class Current : public Row {
public:
    Current(const Fts5ExtensionApi* api, Fts5Context* fts) : api_(api), fts_(fts) {}
    int text(int column, const char** text, int* length) override {
        return api_->xColumnText(fts_, column, text, length);
    }
    int size(int column, int* tokens) override { return api_->xColumnSize(fts_, column, tokens); }
    int tokenize(int, const char* text, int length, void* context,
                 FullTextSnippet::TokenCallback token) override {
        return api_->xTokenize(fts_, text, length, context, token);
    }

private:
    const Fts5ExtensionApi* api_;
    Fts5Context* fts_;
};

void snippet(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int count,
             sqlite3_value** values) {
    if (count != 5 && count != 6) {
        sqlite3_result_error(context, "wrong number of arguments to function snippet()", -1);
        return;
    }
    const int columns = api->xColumnCount(fts);
    const int column = sqlite3_value_int(values[0]);
    const char* open = textOf(values[1]);
    const char* close = textOf(values[2]);
    const char* ellipsis = textOf(values[3]);
    const int tokens = sqlite3_value_int(values[4]);

    const int phrases = api->xPhraseCount(fts);
    int rc = SQLITE_OK, total = 0;
    rc = api->xInstCount(fts, &total);
    std::vector<Matches> byColumn(static_cast<std::size_t>(std::max(columns, 0)));
    std::vector<int> sizes(static_cast<std::size_t>(phrases));
    for (int p = 0; p < phrases; ++p)
        sizes[static_cast<std::size_t>(p)] = api->xPhraseSize(fts, p);
    // Appending keeps FTS5's order within a column, which Matches::from() and Coalesced need.
    for (int i = 0; rc == SQLITE_OK && i < total; ++i) {
        int phrase = 0, at = 0, offset = 0;
        rc = api->xInst(fts, i, &phrase, &at, &offset);
        if (rc == SQLITE_OK && at >= 0 && at < columns)
            byColumn[static_cast<std::size_t>(at)].instances.push_back({phrase, offset});
    }
    for (Matches& m : byColumn)
        m.sizes = sizes;

    // A sixth argument names the column to mark instead when this one has nothing to mark: what
    // a second statement over the same rows would give, for one read of each row.
    const int fallback = count == 6 ? sqlite3_value_int(values[5]) : -1;
    Current row(api, fts);
    std::optional<std::string> text;
    if (rc == SQLITE_OK)
        text = FullTextSnippet::passage(row, byColumn, column, fallback, open, close, ellipsis,
                                        tokens, rc);
    // An error takes precedence over any text. SQLITE_TRANSIENT makes SQLite copy the bytes, since
    // `text` is gone after the return.
    if (rc != SQLITE_OK)
        sqlite3_result_error_code(context, rc);
    else if (text)
        sqlite3_result_text64(context, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else
        sqlite3_result_null(context);
}

} // namespace

namespace FullTextSnippet {

// Gives instances.size() when no match is left, which ends score()'s loop at once.
std::size_t Matches::from(int offset) const {
    return std::lower_bound(instances.begin(), instances.end(), offset,
                            [](const Instance& i, int o) { return i.offset < o; }) -
           instances.begin();
}

// `rc` must be SQLITE_OK on entry, as written() reads it before setting it. If the second column
// fails, the first one's text is still returned, so callers check `rc` first.
std::optional<std::string> passage(Row& row, const std::vector<Matches>& byColumn, int column,
                                   int other, const char* open, const char* close,
                                   const char* ellipsis, int tokens, int& rc) {
    const int columns = static_cast<int>(byColumn.size());
    std::optional<std::string> text =
        written(row, byColumn, column, open, close, ellipsis, tokens, rc);
    if (rc == SQLITE_OK && other >= 0 && other < columns &&
        (!text || text->find(open) == std::string::npos) &&
        !byColumn[static_cast<std::size_t>(other)].instances.empty()) {
        std::optional<std::string> instead =
            written(row, byColumn, other, open, close, ellipsis, tokens, rc);
        if (rc == SQLITE_OK && instead && instead->find(open) != std::string::npos)
            text = std::move(instead);
    }
    return text;
}

// Leaves rangeEnd at -1, so highlightToken() goes through the whole column. Unlike passage(), it
// sets `rc` itself.
std::optional<std::string> highlight(Row& row, const Matches& matches, int column, const char* open,
                                     const char* close, int& rc) {
    Highlight h;
    int length = 0;
    rc = row.text(column, &h.text, &length);
    if (rc != SQLITE_OK || !h.text)
        return std::nullopt;
    h.open = open;
    h.close = close;
    h.matches.matches = &matches;
    h.matches.advance();
    rc = row.tokenize(column, h.text, length, &h, highlightToken);
    // Closing before the tail is copied keeps the text after a final match outside the mark.
    if (h.opened)
        h.out += close;
    h.copyTo(length);
    if (rc != SQLITE_OK)
        return std::nullopt;
    return std::move(h.out);
}

// The function exists only on connections where this has run; the statement in HitPassages that
// names sessionsnippet depends on it.
void install(SqlDatabase& db) {
    if (fts5_api* api = FullTextApi::of(db))
        api->xCreateFunction(api, "sessionsnippet", nullptr, snippet, nullptr);
}

} // namespace FullTextSnippet
