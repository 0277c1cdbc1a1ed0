#include "index/TopRows.h"

#include "index/CommonRows.h"
#include "index/FullTextRank.h"
#include "index/FullTextSnippet.h"
#include "index/FullTextTokens.h"
#include "index/RowMatch.h"
#include "index/SessionIndex.h"
#include "platform/SqlStatement.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

// bm25's k1: a phrase's share of a row's score is below its weight times k1 + 1.
constexpr double k1 = 1.2;
constexpr double floorWeight = FullTextRank::floorWeight;
using namespace RowMatch;

bool before(const SearchPasses::Row& a, const SearchPasses::Row& b) {
    if (a.rank != b.rank)
        return a.rank < b.rank;
    return a.session.ref < b.session.ref;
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

SearchPasses::Passage passageOf(const std::vector<Column>& columns, const Matched& matched,
                                const Query& query, const TopRows::Ask& ask) {
    std::vector<FullTextSnippet::Matches> byColumn(columnCount);
    std::vector<int> sizes;
    for (const Phrase& p : query.phrases)
        sizes.push_back(static_cast<int>(p.tokens.size()));
    for (std::size_t p = 0; p < matched.positions.size(); ++p)
        for (const std::int64_t at : matched.positions[p])
            byColumn[static_cast<std::size_t>(at >> 32)].instances.push_back(
                {static_cast<int>(p), static_cast<int>(at & 0xffffffff)});
    for (FullTextSnippet::Matches& m : byColumn) {
        m.sizes = sizes;
        std::sort(m.instances.begin(), m.instances.end(), [](const auto& x, const auto& y) {
            return x.offset != y.offset ? x.offset < y.offset : x.phrase < y.phrase;
        });
    }
    const QByteArray open = ask.open.toUtf8(), close = ask.close.toUtf8();
    Held row(columns);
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

std::optional<std::vector<SearchPasses::Row>> rows(SqlDatabase& db, FullTextRank& rank,
                                                   const Ask& ask, const Candidates& candidates,
                                                   const std::function<bool()>& stop) {
    if (ask.terms.size() < 2 || ask.limit <= 0)
        return std::nullopt;
    const FullTextTokens exact(db, false);
    const FullTextTokens stemmed(db, true);
    const FullTextTokens& tokens = ask.stems ? stemmed : exact;
    if (!exact.isOpen() || !tokens.isOpen())
        return std::nullopt;
    const std::optional<Query> query = queryOf(tokens, ask.terms);
    if (!query || !query->letter)
        return std::nullopt;

    // The other words, together or near each other: each row holds them as the whole query
    // asks, with every match it keeps for them, so no row scores more on the whole query than
    // its score there and the letter's bound.
    QStringList others;
    for (qsizetype i = 0; i + 1 < ask.terms.size(); ++i)
        others << SessionIndex::phrase(ask.terms[i]);
    const QString match = ask.near && others.size() >= 2 ? "NEAR(" + others.join(' ') + ", " +
                                                               QString::number(nearDistance) + ")"
                                                         : others.join(' ');
    const auto letter = static_cast<unsigned char>(query->letter);
    // The letter's weight: exact from the counts, else the floor of a letter in half the rows.
    const std::optional<LetterCounts::Spread>& spread = ask.letterRows;
    const double idf = spread ? FullTextRank::idfOf(spread->rows, spread->having) : floorWeight;
    if (spread && spread->having == 0)
        return std::vector<SearchPasses::Row>{};
    // The letter's share of a row's score is idf * f (k1 + 1) / (f + K), f its matches weighted
    // by their columns and K = k1 (1 - b + b D / avgdl) for a row of D tokens. With every column
    // weight above 0, f >= 0 and K >= k1 (1 - b) > 0, so f (k1 + 1) / (f + K) < k1 + 1 whatever
    // f is: the weights scale f, never the bound, and the share stays below idf (k1 + 1).
    if (std::any_of(ask.columnWeights.begin(), ask.columnWeights.end(),
                    [](double w) { return !(w > 0.0); }))
        return std::nullopt;
    const double bound = idf * (k1 + 1.0);
    auto weightOf = [&ask](std::size_t column) {
        return ask.columnWeights.size() > column ? ask.columnWeights[column] : 1.0;
    };

    // Near each other with every phrase at bm25's floor weight (each in half the rows or more),
    // the letter's bound is as large as any row's whole score, so no row read tells that the
    // rest fall short: the walk would read to its cap and hand over all the same. Counting the
    // other words' rows costs far less than ranking them.
    if (ask.near && idf == floorWeight && CommonRows::allCommon(db, ask.table, others))
        return std::nullopt;

    std::vector<SearchPasses::Row> best;
    // Whether the top as it stands would settle by a row that ranks `furthest` on the other
    // words (`best` sorted by settle() below). Rows further down hold the top's last below that
    // rank and the bound only where they score close to their bound, which rows ranked lower on the
    // other words seldom do: where it would not, the walk hands over rather than read on. A top
    // not yet full is taken at its last so far. A margin of rounding keeps a tie from being cut.
    auto couldSettle = [&best, bound](double furthest) {
        return best.empty() ||
               best.back().rank < furthest - bound - 1e-9 * (1.0 + std::abs(furthest));
    };
    // Keeps the best rows read; whether a row after candidate `last` can still reach them: it
    // scores at most that one's score and the letter's bound.
    auto settle = [&best, &ask, &couldSettle](std::size_t last,
                                              const std::vector<SearchPasses::Row>& read) {
        std::sort(best.begin(), best.end(), before);
        if (best.size() > static_cast<std::size_t>(ask.limit))
            best.resize(static_cast<std::size_t>(ask.limit));
        return best.size() == static_cast<std::size_t>(ask.limit) && couldSettle(read[last].rank);
    };
    // With all the other words' matches and a letter at its floor weight, a row scores as it
    // ranks on the other words, to the bound: the top read so far foretells the top. Near
    // each other it does not (a row keeps only the matches near the letter, and rows further
    // down often overtake the top's last): there the walk reads on to the rows' end or cap.
    const bool foreseen = !ask.near && idf == floorWeight;
    std::size_t seen = 0;
    std::int64_t matched = 0; // candidates that hold the whole query
    // Near each other, about one row of the other words in three holds the letter near them, so
    // a top takes about three rows read for each of its own. The statement ranks every row of
    // the other words whatever it is asked for: asking once for those spares asking again.
    int asked = ask.near ? 3 * ask.limit + 16 : ask.limit + 16;
    // Past this many rows read, the statement costs less.
    const int most = std::max(8 * ask.limit, 320);
    for (;;) {
        rank.forgetWeights();
        auto found = candidates(match, asked);
        if (!found)
            return std::nullopt;
        const auto weights = rank.lastWeights();
        if (found->size() > seen && (!weights || weights->idf.size() + 1 != query->phrases.size()))
            return std::nullopt;
        // More rows of the other words may lie past these.
        const bool more = static_cast<int>(found->size()) >= asked;
        bool settled = false;
        for (std::size_t at = seen; at < found->size() && !settled; ++at) {
            if (stop && stop())
                return std::nullopt;
            SearchPasses::Row& candidate = (*found)[at];
            // Every few rows, whether the top is settled by those read; and whether, at the
            // share of candidates that hold the query so far, the rows the statement is worth
            // reading could fill the top at all: if not, it is handed over before more is paid.
            if (at > seen && (at - seen) % 16 == 0) {
                if (settle(at - 1, *found)) {
                    settled = true;
                    break;
                }
                if (foreseen && more && asked >= most && !couldSettle(found->back().rank))
                    return std::nullopt;
                if (more && at >= 32 &&
                    matched * static_cast<std::int64_t>(most) <
                        static_cast<std::int64_t>(ask.limit) * static_cast<std::int64_t>(at))
                    return std::nullopt;
            }
            const std::int64_t ref = candidate.session.ref;
            std::optional<std::array<std::uint64_t, 4>> counts;
            if (spread) {
                if (const LetterCounts::RowCounts* held = spread->of(ref))
                    counts = std::array<std::uint64_t, 4>{(*held)[0], (*held)[1], (*held)[2],
                                                          (*held)[3]};
                else
                    counts = LetterCounts::rowCounts(db, ref, query->letter);
                if (!counts)
                    return std::nullopt;
                // The letter begins none of the row's tokens: it cannot hold the query.
                if (std::all_of(counts->begin(), counts->end(), [](auto n) { return n == 0; }))
                    continue;
            }
            double score = 0.0;
            if (!ask.near) {
                // Every other word is in the row, with all its matches: its score there is
                // theirs, and the letter's share is added last, as bm25 adds its phrases. The
                // stem of a word begins with the word's first letter, in its place. bm25 adds a
                // column's weight for each match, column by column.
                double f = 0;
                int length = rank.lengthOf(ref);
                if (counts) {
                    for (std::size_t c = 0; c < counts->size(); ++c)
                        for (std::uint64_t n = 0; n < (*counts)[c]; ++n)
                            f += weightOf(c);
                }
                if (!counts || length < 0) {
                    auto columns = columnsOf(db, ref);
                    if (!columns)
                        return std::nullopt;
                    double tokenized = 0;
                    length = 0;
                    for (int c = 0; c < columnCount; ++c) {
                        const double weight = weightOf(static_cast<std::size_t>(c));
                        const int rc =
                            scan(exact, viewOf((*columns)[static_cast<std::size_t>(c)].text),
                                 [&](std::string_view token, int, int) {
                                     ++length;
                                     if (static_cast<unsigned char>(token[0]) == letter)
                                         tokenized += weight;
                                 });
                        if (rc != SQLITE_OK)
                            return std::nullopt;
                    }
                    if (!counts)
                        f = tokenized;
                }
                if (f == 0)
                    continue;
                score = -1.0 * candidate.rank;
                score += FullTextRank::share(idf, f, (double)length, weights->averageLength);
            } else {
                auto columns = columnsOf(db, ref);
                if (!columns)
                    return std::nullopt;
                const auto matchedRow =
                    matchRow(exact, ask.stems ? &stemmed : nullptr, *query, true, *columns);
                if (!matchedRow)
                    return std::nullopt;
                if (!matchedRow->found)
                    continue;
                // bm25 as FullTextRank works it out, operation for operation.
                for (std::size_t p = 0; p < query->phrases.size(); ++p) {
                    double f = 0;
                    for (const std::int64_t position : matchedRow->positions[p])
                        f += weightOf(static_cast<std::size_t>(position >> 32));
                    score +=
                        FullTextRank::share(p < weights->idf.size() ? weights->idf[p] : idf, f,
                                            (double)matchedRow->length, weights->averageLength);
                }
            }
            ++matched;
            SearchPasses::Row row = candidate;
            row.rank = -1.0 * score;
            best.push_back(std::move(row));
        }
        if (settled)
            break;
        if (!more) {
            if (!found->empty())
                settle(found->size() - 1, *found);
            break; // every row of the other words is read
        }
        if (!found->empty() && settle(found->size() - 1, *found))
            break;
        seen = found->size();
        if (asked >= most)
            return std::nullopt;
        // Where the top is foreseen: the other words' ranks so far, drawn on at the rate they
        // fell by, as far as the rows worth reading, and where even that would not settle the
        // top, the statement answers now rather than after another. Ranks fall fastest at the
        // top, so this seldom gives up on a top that would settle.
        if (foreseen && found->size() >= 2) {
            const double first = found->front().rank, last = found->back().rank;
            const double furthest =
                last + (last - first) / double(found->size() - 1) * double(most - found->size());
            if (!couldSettle(furthest))
                return std::nullopt;
        }
        // The statement ranks every row of the other words whatever it is asked for: once
        // more, for all the rows that may be read.
        asked = most;
    }
    return best;
}

std::optional<std::map<qint64, SearchPasses::Passage>> passages(SqlDatabase& db, const Ask& ask,
                                                                const std::vector<qint64>& refs) {
    const FullTextTokens exact(db, false);
    const FullTextTokens stemmed(db, true);
    if (!exact.isOpen() || !stemmed.isOpen())
        return std::nullopt;
    const std::optional<Query> query = queryOf(ask.stems ? stemmed : exact, ask.terms);
    if (!query)
        return std::nullopt;
    std::map<qint64, SearchPasses::Passage> out;
    for (const qint64 ref : refs) {
        auto columns = columnsOf(db, ref);
        if (!columns)
            return std::nullopt;
        const auto matched =
            matchRow(exact, ask.stems ? &stemmed : nullptr, *query, ask.near, *columns);
        if (!matched)
            return std::nullopt;
        if (matched->found)
            out[ref] = passageOf(*columns, *matched, *query, ask);
    }
    return out;
}

} // namespace TopRows
