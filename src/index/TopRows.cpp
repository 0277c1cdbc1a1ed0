#include "index/TopRows.h"

#include "index/FullTextRank.h"
#include "index/FullTextSnippet.h"
#include "index/FullTextTokens.h"
#include "index/SessionIndex.h"
#include "platform/SqlStatement.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

// bm25's constants, and the weight it gives a phrase in half the rows or more.
constexpr double k1 = 1.2;
constexpr double b = 0.75;
constexpr double floorWeight = 1e-6;
// The most of a token FTS5 keeps in its index.
constexpr std::size_t longestToken = 32768;
constexpr int nearDistance = 10;
constexpr int columnCount = 4;
// A row's match flags, one bit for each token of each phrase.
constexpr int mostTokens = 32;

struct Phrase {
    std::vector<std::string> tokens; // the last one a prefix
    int firstSlot = 0;
};

struct Column {
    QByteArray text;
    std::vector<std::pair<int, int>> bytes; // each token's range
};

// A candidate read, matched and scored.
struct Scored {
    SearchPasses::Row row;
    std::vector<Column> columns;
    std::vector<std::vector<std::int64_t>> positions; // per phrase: column << 32 | offset
};

bool before(const Scored& a, const Scored& b) {
    if (a.row.rank != b.row.rank)
        return a.row.rank < b.row.rank;
    return a.row.session.ref < b.row.session.ref;
}

// FTS5's NEAR: keeps of each phrase's positions those its walk takes as part of a group within
// the distance, as FTS5 does; whether there is one.
bool near(std::vector<std::vector<std::int64_t>>& lists, const std::vector<Phrase>& phrases) {
    constexpr std::int64_t end = std::int64_t(1) << 62;
    struct Reader {
        const std::vector<std::int64_t>* list = nullptr;
        std::size_t next = 0;
        std::int64_t at = 0;
        std::int64_t ahead = 0;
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
                const std::int64_t least =
                    last - static_cast<std::int64_t>(phrases[i].tokens.size()) - nearDistance;
                if (r.at < least || r.at > last) {
                    match = false;
                    while (r.at < least)
                        if (r.advance())
                            goto done;
                    if (r.at > last)
                        last = r.at;
                }
            }
        } while (!match);
        for (std::size_t i = 0; i < n; ++i)
            if (out[i].empty() || out[i].back() != readers[i].at)
                out[i].push_back(readers[i].at);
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
    const bool found = !out[0].empty();
    lists = std::move(out);
    return found;
}

// The row as the snippet functions read it.
class Held : public FullTextSnippet::Row {
public:
    explicit Held(const std::vector<Column>& columns) : columns_(columns) {}
    int text(int column, const char** text, int* length) override {
        if (column < 0 || column >= static_cast<int>(columns_.size()))
            return SQLITE_RANGE;
        *text = columns_[column].text.constData();
        *length = static_cast<int>(columns_[column].text.size());
        return SQLITE_OK;
    }
    int size(int column, int* tokens) override {
        if (column < 0 || column >= static_cast<int>(columns_.size()))
            return SQLITE_RANGE;
        *tokens = static_cast<int>(columns_[column].bytes.size());
        return SQLITE_OK;
    }
    int tokenize(int column, const char*, int, void* context,
                 FullTextSnippet::TokenCallback token) override {
        for (const auto& [start, end] : columns_[column].bytes) {
            const int rc = token(context, 0, nullptr, 0, start, end);
            if (rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

private:
    const std::vector<Column>& columns_;
};

SearchPasses::Passage passageOf(const Scored& scored, const std::vector<Phrase>& phrases,
                                const TopRows::Ask& ask) {
    std::vector<FullTextSnippet::Matches> byColumn(columnCount);
    std::vector<int> sizes;
    for (const Phrase& p : phrases)
        sizes.push_back(static_cast<int>(p.tokens.size()));
    for (std::size_t p = 0; p < scored.positions.size(); ++p)
        for (const std::int64_t at : scored.positions[p])
            byColumn[static_cast<std::size_t>(at >> 32)].instances.push_back(
                {static_cast<int>(p), static_cast<int>(at & 0xffffffff)});
    for (FullTextSnippet::Matches& m : byColumn) {
        m.sizes = sizes;
        std::sort(m.instances.begin(), m.instances.end(), [](const auto& x, const auto& y) {
            return x.offset != y.offset ? x.offset < y.offset : x.phrase < y.phrase;
        });
    }
    const QByteArray open = ask.open.toUtf8(), close = ask.close.toUtf8();
    Held row(scored.columns);
    SearchPasses::Passage out;
    int rc = SQLITE_OK;
    if (auto snippet = FullTextSnippet::passage(row, byColumn, 1, 3, open.constData(),
                                                close.constData(), "\u2026", 16, rc))
        out.snippet = QString::fromUtf8(snippet->data(), static_cast<qsizetype>(snippet->size()));
    rc = SQLITE_OK;
    if (auto title = FullTextSnippet::highlight(row, byColumn[0], 0, open.constData(),
                                                close.constData(), rc))
        out.title = QString::fromUtf8(title->data(), static_cast<qsizetype>(title->size()));
    return out;
}

} // namespace

namespace TopRows {

std::optional<Answer> rows(SqlDatabase& db, FullTextRank& rank, const Ask& ask,
                           const Candidates& candidates, const std::function<bool()>& stop) {
    if (ask.terms.size() < 2 || ask.limit <= 0)
        return std::nullopt;
    const FullTextTokens tokens(db, ask.stems);
    if (!tokens.isOpen())
        return std::nullopt;
    // The phrases as FTS5 reads them from the query.
    std::vector<Phrase> phrases;
    int slotCount = 0;
    for (const QString& term : ask.terms) {
        Phrase phrase;
        phrase.firstSlot = slotCount;
        const QByteArray text = term.toUtf8();
        tokens.prefixQuery(
            {text.constData(), static_cast<std::size_t>(text.size())},
            [&phrase](std::string_view token, int, int) { phrase.tokens.emplace_back(token); });
        if (phrase.tokens.empty())
            return std::nullopt; // FTS5 drops such a phrase, and the others move up
        slotCount += static_cast<int>(phrase.tokens.size());
        phrases.push_back(std::move(phrase));
    }
    if (slotCount > mostTokens || phrases.back().tokens.size() != 1)
        return std::nullopt;
    struct Slot {
        std::string token;
        bool prefix = false;
    };
    std::vector<Slot> slotted;
    for (const Phrase& p : phrases)
        for (std::size_t j = 0; j < p.tokens.size(); ++j)
            slotted.push_back({p.tokens[j], j + 1 == p.tokens.size()});

    // All the other words: each row it gives holds them, with all their matches, so no row
    // scores more here, NEAR or not, than its score there and the letter's bound.
    QStringList others;
    for (qsizetype i = 0; i + 1 < ask.terms.size(); ++i)
        others << SessionIndex::phrase(ask.terms[i]);
    const QString match = others.join(' ');
    const double bound = floorWeight * (k1 + 1.0);

    std::vector<Scored> best;
    std::size_t seen = 0;
    int asked = ask.limit + 16;
    // Past this many rows read, the statement costs less.
    const int most = std::max(16 * ask.limit, 640);
    for (;;) {
        rank.forgetWeights();
        auto found = candidates(match, asked);
        if (!found)
            return std::nullopt;
        if (found->size() <= seen) {
            if (static_cast<int>(found->size()) < asked)
                break;
            return std::nullopt;
        }
        const auto weights = rank.lastWeights();
        if (!weights || weights->idf.size() + 1 != phrases.size())
            return std::nullopt;
        std::vector<double> idf = weights->idf;
        idf.push_back(floorWeight);
        for (std::size_t at = seen; at < found->size(); ++at) {
            if (stop && stop())
                return std::nullopt;
            SearchPasses::Row& candidate = (*found)[at];
            // The columns FTS5 reads for a row of the table.
            SqlStatement read(
                db, SqlStatement::kept,
                "SELECT title, prompts, folder, replies FROM session_columns WHERE id = ?",
                {std::int64_t(candidate.session.ref)});
            if (!read.step())
                return std::nullopt;
            Scored scored;
            scored.columns.resize(columnCount);
            scored.positions.resize(phrases.size());
            int length = 0;
            for (int c = 0; c < columnCount; ++c) {
                Column& column = scored.columns[static_cast<std::size_t>(c)];
                const QByteArrayView text = read.view(c);
                column.text = QByteArray(text.data(), text.size());
                std::vector<std::uint32_t> flags;
                const int rc = tokens.document(
                    {column.text.constData(), static_cast<std::size_t>(column.text.size())},
                    [&](std::string_view token, int start, int end) {
                        column.bytes.emplace_back(start, end);
                        token = token.substr(0, std::min(token.size(), longestToken));
                        std::uint32_t set = 0;
                        for (std::size_t s = 0; s < slotted.size(); ++s) {
                            const std::string& t = slotted[s].token;
                            if (slotted[s].prefix ? token.substr(0, t.size()) == t : token == t)
                                set |= std::uint32_t(1) << s;
                        }
                        flags.push_back(set);
                    });
                if (rc != SQLITE_OK)
                    return std::nullopt;
                const int size = static_cast<int>(flags.size());
                length += size;
                for (std::size_t p = 0; p < phrases.size(); ++p) {
                    const auto& phrase = phrases[p];
                    const int n = static_cast<int>(phrase.tokens.size());
                    for (int k = 0; k + n <= size; ++k) {
                        bool all = true;
                        for (int j = 0; j < n && all; ++j)
                            all = flags[static_cast<std::size_t>(k + j)] &
                                  (std::uint32_t(1) << (phrase.firstSlot + j));
                        if (all)
                            scored.positions[p].push_back((std::int64_t(c) << 32) | k);
                    }
                }
            }
            bool matches = std::all_of(scored.positions.begin(), scored.positions.end(),
                                       [](const auto& list) { return !list.empty(); });
            if (matches && ask.near)
                matches = near(scored.positions, phrases);
            if (!matches)
                continue;
            // bm25 as FullTextRank works it out, operation for operation.
            const double D = (double)length;
            double score = 0.0;
            for (std::size_t p = 0; p < phrases.size(); ++p) {
                double f = 0;
                for (const std::int64_t position : scored.positions[p]) {
                    const auto column = static_cast<std::size_t>(position >> 32);
                    f += ask.columnWeights.size() > column ? ask.columnWeights[column] : 1.0;
                }
                score += idf[p] *
                         ((f * (k1 + 1.0)) / (f + k1 * (1 - b + b * D / weights->averageLength)));
            }
            scored.row = candidate;
            scored.row.rank = -1.0 * score;
            best.push_back(std::move(scored));
        }
        seen = found->size();
        std::sort(best.begin(), best.end(), before);
        if (best.size() > static_cast<std::size_t>(ask.limit))
            best.resize(static_cast<std::size_t>(ask.limit));
        if (static_cast<int>(found->size()) < asked)
            break; // every row of the other words is read
        // A row further down scores at most the last one read and the letter's bound; a margin
        // of rounding keeps a tie with it from being cut.
        const double last = found->back().rank;
        const double margin = 1e-9 * (1.0 + std::abs(last));
        if (best.size() == static_cast<std::size_t>(ask.limit) &&
            best.back().row.rank < last - bound - margin)
            break;
        if (asked >= most)
            return std::nullopt;
        asked = std::min(2 * asked, most);
    }
    Answer answer;
    for (Scored& scored : best) {
        answer.passages[scored.row.session.ref] = passageOf(scored, phrases, ask);
        answer.rows.push_back(std::move(scored.row));
    }
    return answer;
}

} // namespace TopRows
