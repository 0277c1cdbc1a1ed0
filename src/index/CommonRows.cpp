#include "index/CommonRows.h"

#include "index/FullTextPlaces.h"
#include "index/FullTextRank.h"
#include "index/FullTextTokens.h"
#include "index/LetterCounts.h"
#include "index/LetterPlaces.h"
#include "index/OtherWordRows.h"
#include "index/RowMatch.h"
#include "index/SessionIndex.h"
#include "index/SessionSearch.h"
#include "platform/SqlStatement.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>

namespace {

using Ranked = std::pair<double, std::int64_t>; // (rank, row): lower is better, ties by row

// Keeps the best `limit` rows, best first.
class Best {
public:
    explicit Best(std::size_t limit) : limit_(limit) {}
    void offer(double rank, std::int64_t row) {
        const Ranked ranked{rank, row};
        if (rows_.size() == limit_ && !(ranked < rows_.back()))
            return;
        rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), ranked), ranked);
        if (rows_.size() > limit_)
            rows_.pop_back();
    }
    bool full() const { return rows_.size() == limit_; }
    double last() const { return rows_.back().first; }
    std::vector<std::pair<std::int64_t, double>> rows() const {
        std::vector<std::pair<std::int64_t, double>> out;
        for (const auto& [rank, row] : rows_)
            out.emplace_back(row, rank);
        return out;
    }

private:
    std::size_t limit_;
    std::vector<Ranked> rows_;
};

// The table's rows as bm25 counts them, and each phrase's; with `commonOnly`, none as soon as
// one is in fewer than half the rows (a short word's count on the stem table merges the lists of
// every stem it begins).
struct Counts {
    std::int64_t rows = 0;
    std::vector<std::int64_t> hits;
};
std::optional<Counts> countsOf(SqlDatabase& db, const char* table, const QStringList& phrases,
                               bool commonOnly) {
    const std::optional<std::int64_t> rows = FullTextRank::rowsOf(db, table);
    if (!rows)
        return std::nullopt;
    Counts out{*rows, {}};
    for (const QString& phrase : phrases) {
        SqlStatement q(
            db, SqlStatement::kept,
            QString("SELECT count(*) FROM %1 WHERE %1 MATCH ?").arg(table).toUtf8().constData(),
            {phrase});
        if (!q.step() || (commonOnly &&
                          FullTextRank::idfOf(out.rows, q.integer(0)) != FullTextRank::floorWeight))
            return std::nullopt;
        out.hits.push_back(q.integer(0));
    }
    return out;
}

using LetterCounts::frequencyOf;

// A phrase's weighted frequency from its places (column << 32 | offset), as bm25 adds them.
double weighedOf(const std::vector<std::int64_t>& places, const std::vector<double>& weights) {
    double f = 0;
    for (const std::int64_t place : places)
        f += weights[static_cast<std::size_t>(place >> 32)];
    return f;
}

struct Scoring {
    const RowMatch::Query& query;
    const std::vector<double>& columnWeights;
    double averageLength = 0;
    std::vector<double> idf; // each phrase's, the prefix's last
};

// The score of a row from the weighted frequency of each phrase, as bm25 adds them.
double scoreOf(const std::vector<double>& frequencies, const Scoring& scoring, double length) {
    double score = 0.0;
    for (std::size_t p = 0; p < frequencies.size(); ++p)
        score += FullTextRank::share(scoring.idf[p], frequencies[p], length, scoring.averageLength);
    return score;
}

// What a row's bounds are worked out with, its memory kept from one row to the next.
struct Scratch {
    std::vector<std::vector<std::int64_t>> places;
    std::vector<std::vector<std::int32_t>> here;
    std::vector<std::int32_t> near;
};

// What a row's bound near each other takes from the other words' places, whatever the letter:
// in each column, each word's places kept and the offsets within reach of the first word's, or
// -1 where the column lacks a word once places out of reach are dropped (a match is kept only
// in a group of every phrase within the distance, so in a column holding them all). Whether
// any column holds them all.
bool boundsOf(const std::vector<std::vector<std::int64_t>>& places, int reach, Scratch& scratch,
              std::int32_t* bounds) {
    const std::size_t stride = places.size() + 1;
    std::vector<std::vector<std::int32_t>>& here = scratch.here;
    here.resize(places.size());
    bool any = false;
    for (int c = 0; c < RowMatch::columnCount; ++c) {
        std::int32_t* column = bounds + static_cast<std::size_t>(c) * stride;
        std::fill(column, column + stride, 0);
        column[places.size()] = -1;
        bool all = true;
        for (std::size_t p = 0; p < places.size(); ++p) {
            here[p].clear();
            for (const std::int64_t place : places[p])
                if ((place >> 32) == c)
                    here[p].push_back(static_cast<std::int32_t>(place & 0xffffffff));
            all = all && !here[p].empty();
        }
        // A place is kept only within reach of a place of each other word.
        for (std::size_t p = 0; all && p < places.size(); ++p) {
            std::vector<std::int32_t>& near = scratch.near;
            near.clear();
            for (const std::int32_t at : here[p]) {
                bool each = true;
                for (std::size_t q = 0; each && q < places.size(); ++q)
                    each = q == p || std::any_of(here[q].begin(), here[q].end(),
                                                 [at, reach](std::int32_t other) {
                                                     return std::abs(other - at) <= reach;
                                                 });
                if (each)
                    near.push_back(at);
            }
            std::swap(here[p], near);
            all = !here[p].empty();
        }
        if (!all)
            continue;
        // The offsets within reach of the first word's places, each counted once.
        std::int64_t covered = 0, end = -1;
        for (const std::int32_t at : here[0]) {
            const std::int64_t from = std::max<std::int64_t>({0, at - reach, end + 1});
            const std::int64_t to = std::int64_t(at) + reach;
            if (to >= from)
                covered += to - from + 1;
            end = std::max(end, to);
        }
        for (std::size_t p = 0; p < places.size(); ++p)
            column[p] = static_cast<std::int32_t>(here[p].size());
        // A row's tokens are counted in an int: no more offsets lie within its columns.
        column[places.size()] = static_cast<std::int32_t>(
            std::min<std::int64_t>(covered, std::numeric_limits<std::int32_t>::max()));
        any = true;
    }
    return any;
}

// At most the row's score near each other, from its bounds and the letter's counts: the
// letter's places there lie within reach of the first word's.
double nearBound(const std::int32_t* bounds, std::size_t otherCount,
                 const LetterCounts::RowCounts& letter, const Scoring& scoring, double length,
                 std::vector<double>& frequencies) {
    const std::size_t stride = otherCount + 1;
    frequencies.assign(stride, 0.0);
    for (int c = 0; c < RowMatch::columnCount; ++c) {
        const auto column = static_cast<std::size_t>(c);
        const std::int32_t* here = bounds + column * stride;
        if (letter[column] == 0 || here[otherCount] < 0)
            continue;
        const double weight = scoring.columnWeights[column];
        for (std::size_t p = 0; p < otherCount; ++p)
            frequencies[p] += weight * static_cast<double>(here[p]);
        frequencies.back() +=
            weight * static_cast<double>(std::min<std::int64_t>(letter[column], here[otherCount]));
    }
    return scoreOf(frequencies, scoring, length);
}

// The other words' rows as a letter after them takes them: kept from an earlier letter where
// the ask holds them, else read by `read`.
OtherWordRows::Held heldOr(const TopRows::Ask& ask, bool near, const QString& match,
                           const std::function<OtherWordRows::Held()>& read,
                           const std::function<bool()>& stop) {
    if (!ask.held)
        return read();
    return ask.held->of({QString::fromUtf8(ask.table), match, near, ask.revision}, read, stop);
}

// Near each other: every row of the other words that may hold them all, with its places as the
// table packs them and its bounds.
OtherWordRows::Held placesOf(SqlDatabase& db, const FullTextRank& rank, const char* table,
                             const QString& match, std::size_t otherCount, int reach) {
    auto read = std::make_shared<OtherWordRows::Read>();
    read->reach = reach;
    read->stride = RowMatch::columnCount * (otherCount + 1);
    Scratch scratch;
    std::vector<std::int32_t> bounds(read->stride);
    SqlStatement words(
        db,
        QString("SELECT rowid, sessionplaces(%1) FROM %1 WHERE %1 MATCH ? ORDER BY rowid")
            .arg(table),
        {match});
    while (words.step()) {
        const std::int64_t row = words.integer(0);
        const int length = rank.lengthOf(row);
        const QByteArrayView places = words.view(1);
        if (length < 0 || !FullTextPlaces::unpack(places, scratch.places) ||
            scratch.places.size() != otherCount)
            return nullptr;
        if (!boundsOf(scratch.places, reach, scratch, bounds.data()))
            continue; // no column holds them all: no letter makes it a match
        read->rows.push_back({row, length, 0, read->packed.size(), places.size()});
        read->packed.append(places);
        read->bounds.insert(read->bounds.end(), bounds.begin(), bounds.end());
    }
    if (words.failed())
        return nullptr;
    return read;
}

// With all the words: every row of the other words with its score on them.
OtherWordRows::Held scoresOf(SqlDatabase& db, FullTextRank& rank, const char* table,
                             const QString& weights, const QString& match,
                             const std::vector<std::int64_t>& hits,
                             const std::function<bool()>& stop) {
    auto read = std::make_shared<OtherWordRows::Read>();
    rank.knowAtLeast(hits);
    rank.forgetWeights();
    bool failed = false;
    {
        SqlStatement q(
            db,
            QString("SELECT rowid, sessionrank(%1, %2) FROM %1 WHERE %1 MATCH ? ORDER BY rowid")
                .arg(table, weights),
            {match});
        while (!failed && q.step()) {
            const std::int64_t row = q.integer(0);
            const int length = rank.lengthOf(row);
            const auto& held = rank.lastWeights();
            failed = length < 0 || !held || (read->rows.size() % 256 == 255 && stop && stop());
            if (failed)
                break;
            read->averageLength = held->averageLength;
            read->rows.push_back({row, length, -1.0 * q.real(1), 0, 0});
        }
        failed = failed || q.failed();
    }
    rank.knowAtLeast({});
    if (failed)
        return nullptr;
    return read;
}

// The prefix's phrases on the exact table, from its prefix index: two letters' own list; or the
// letter alone and each two-letter prefix of it, which together match every token beginning with
// the letter but those whose second character is not an ASCII letter or digit.
QString prefixMatch(const std::string& prefix) {
    if (prefix.size() == 2)
        return QString("\"%1\"*").arg(QString::fromStdString(prefix));
    const QChar letter = QLatin1Char(prefix.front());
    QStringList phrases{QString("\"%1\"").arg(letter)};
    for (const char second : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789"))
        phrases << "\"" + QString(letter) + QLatin1Char(second) + "\"*";
    return phrases.join(" OR ");
}

// The last phrase's token where it is a prefix of one ASCII letter or digit, or of two; empty
// for any other.
std::string shortPrefixOf(const RowMatch::Query& query) {
    const RowMatch::Phrase& last = query.phrases.back();
    if (last.tokens.size() != 1 || last.tokens.front().empty() || last.tokens.front().size() > 2)
        return {};
    for (const char c : last.tokens.front())
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return {};
    return last.tokens.front();
}

// The distance within which places of the query's phrases are near each other, as a place's
// reach: NEAR's and the phrases' tokens.
int reachOf(const RowMatch::Query& query) {
    int reach = RowMatch::nearDistance;
    for (const RowMatch::Phrase& phrase : query.phrases)
        reach += static_cast<int>(phrase.tokens.size());
    return reach;
}

// The column weights as sessionrank() takes them.
QString weightsOf(const TopRows::Ask& ask) {
    QStringList weights;
    for (const double w : ask.columnWeights)
        weights << QString::number(w, 'f', 1);
    return weights.join(", ");
}

// The other words' phrases: every term but the letter.
QStringList othersOf(const TopRows::Ask& ask) {
    QStringList others;
    for (qsizetype i = 0; i + 1 < ask.terms.size(); ++i)
        others << SessionIndex::phrase(ask.terms[i]);
    return others;
}

// Near each other: the other words' rows with their places and bounds, kept or read.
OtherWordRows::Held heldPlaces(SqlDatabase& db, const FullTextRank& rank, const TopRows::Ask& ask,
                               const QString& match, std::size_t otherCount, int reach,
                               const std::function<bool()>& stop) {
    return heldOr(
        ask, true, match, [&] { return placesOf(db, rank, ask.table, match, otherCount, reach); },
        stop);
}

// With all the words: the other words' rows with their scores, kept or read.
OtherWordRows::Held heldScores(SqlDatabase& db, FullTextRank& rank, const TopRows::Ask& ask,
                               const QString& match, const std::vector<std::int64_t>& hits,
                               const std::function<bool()>& stop) {
    const QString weights = weightsOf(ask);
    return heldOr(
        ask, false, weights + '|' + match,
        [&] { return scoresOf(db, rank, ask.table, weights, match, hits, stop); }, stop);
}

// A row of the other words and the letter: its bound near each other, and where the other
// words' places, as the table packed them, lie among those of every candidate.
struct Candidate {
    double bound = 0; // a rank: lower is better
    std::int64_t row = 0;
    qsizetype from = 0, size = 0;
};

// Near each other: every row of the other words and the letter is bounded from the other words'
// places (read from the table's lists) and the letter's counts. The rows are then matched in
// that order until the top's last outscores the next row's bound: the letter's places come from
// the exact table's prefix index (the same places on the stem table, whose stems keep a word's
// first letter) in one pass over its lists for every row that may be matched, since each pass
// reads them all whatever rows it keeps, and are kept near each other as FTS5 keeps them. A row
// where they fall short of the letter's count (a token of the letter and a character past ASCII)
// is tokenized instead.
std::optional<std::vector<std::pair<std::int64_t, double>>>
nearRows(SqlDatabase& db, FullTextRank& rank, const TopRows::Ask& ask, const RowMatch::Query& query,
         const QStringList& others, const Counts& counts, const std::string& prefix,
         const LetterCounts::Spread& letter, LetterPlaces::Party& party,
         const std::function<bool()>& stop) {
    const std::optional<double> averageLength = FullTextRank::averageLengthOf(db, ask.table);
    if (!averageLength)
        return std::nullopt;
    Scoring scoring{query, ask.columnWeights, *averageLength, {}};
    for (const std::int64_t hits : counts.hits)
        scoring.idf.push_back(FullTextRank::idfOf(counts.rows, hits));
    scoring.idf.push_back(FullTextRank::floorWeight);
    const std::size_t otherCount = query.phrases.size() - 1;
    const int reach = reachOf(query);
    const OtherWordRows::Held held =
        heldPlaces(db, rank, ask, others.join(' '), otherCount, reach, stop);
    if (!held || held->reach != reach || held->stride != RowMatch::columnCount * (otherCount + 1) ||
        (stop && stop()))
        return std::nullopt;
    std::vector<Candidate> candidates;
    {
        std::vector<double> frequencies;
        for (std::size_t at = 0; at < held->rows.size(); ++at) {
            const OtherWordRows::Row& row = held->rows[at];
            const LetterCounts::RowCounts& counts = *letter.of(row.row);
            if (frequencyOf(counts, ask.columnWeights) == 0)
                continue; // the letter begins none of the row's tokens
            const double bound = nearBound(held->bounds.data() + at * held->stride, otherCount,
                                           counts, scoring, row.length, frequencies);
            if (bound > 0)
                candidates.push_back({-1.0 * bound, row.row, row.from, row.size});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.bound != b.bound ? a.bound < b.bound : a.row < b.row;
    });
    if (candidates.empty())
        return std::vector<std::pair<std::int64_t, double>>{};
    // Past this many rows matched, FTS5's statement costs less.
    const std::size_t most = std::min(candidates.size(), static_cast<std::size_t>(14 * ask.limit));
    const LetterPlaces::Read read =
        [&db,
         &prefix](const std::vector<std::int64_t>& rows) -> std::optional<LetterPlaces::Places> {
        QStringList ids;
        for (const std::int64_t row : rows)
            ids << QString::number(row);
        // The unary + leaves the rows to SQLite: FTS5 would look each one up in every list.
        SqlStatement q(db,
                       QString("SELECT rowid, sessionplaces(sessions_fts) FROM sessions_fts "
                               "WHERE sessions_fts MATCH ? AND +rowid IN (%1)")
                           .arg(ids.join(',')),
                       {prefixMatch(prefix)});
        LetterPlaces::Places found;
        std::vector<std::vector<std::int64_t>> lists;
        while (q.step()) {
            if (!FullTextPlaces::unpack(q.view(1), lists))
                return std::nullopt;
            std::vector<std::int64_t>& places = found[q.integer(0)];
            for (const auto& list : lists)
                places.insert(places.end(), list.begin(), list.end());
            std::sort(places.begin(), places.end());
        }
        if (q.failed())
            return std::nullopt;
        return found;
    };
    std::vector<std::int64_t> rows;
    for (std::size_t i = 0; i < most; ++i)
        rows.push_back(candidates[i].row);
    const LetterPlaces::Held found = party.of(rows, read, stop);
    if (!found || (stop && stop()))
        return std::nullopt;
    const FullTextTokens exact(db, false);
    const FullTextTokens stemmed(db, true);
    Best best(static_cast<std::size_t>(ask.limit));
    std::vector<std::vector<std::int64_t>> lists;
    for (std::size_t at = 0; at < candidates.size(); ++at) {
        const Candidate& candidate = candidates[at];
        // A margin of rounding keeps a tie from being cut.
        if (best.full() && best.last() < candidate.bound * (1 + 1e-12))
            break;
        if (at == most)
            return std::nullopt;
        const std::int64_t row = candidate.row;
        std::vector<std::int64_t> places;
        if (auto f = found->find(row); f != found->end())
            places = f->second;
        const double weighed = weighedOf(places, ask.columnWeights);
        int length = rank.lengthOf(row);
        if (weighed == frequencyOf(*letter.of(row), ask.columnWeights)) {
            if (!FullTextPlaces::unpack(
                    QByteArrayView(held->packed.constData() + candidate.from, candidate.size),
                    lists))
                return std::nullopt;
            lists.push_back(std::move(places));
            if (!RowMatch::nearGroups(lists, query.phrases))
                continue;
        } else {
            auto columns = RowMatch::columnsOf(db, row);
            if (!columns)
                return std::nullopt;
            auto matched =
                RowMatch::matchRow(exact, ask.stems ? &stemmed : nullptr, query, true, *columns);
            if (!matched)
                return std::nullopt;
            if (!matched->found)
                continue;
            lists = std::move(matched->positions);
            length = matched->length;
        }
        std::vector<double> frequencies;
        for (const auto& list : lists)
            frequencies.push_back(weighedOf(list, ask.columnWeights));
        best.offer(-1.0 * scoreOf(frequencies, scoring, length), row);
    }
    return best.rows();
}

} // namespace

namespace CommonRows {

bool allCommon(SqlDatabase& db, const char* table, const QStringList& phrases) {
    return countsOf(db, table, phrases, true).has_value();
}

std::optional<LetterCounts::Spread> spreadOf(SqlDatabase& db, const QString& pair) {
    const std::optional<std::int64_t> rows = FullTextRank::rowsOf(db, "sessions_fts");
    if (!rows)
        return std::nullopt;
    LetterCounts::Spread spread;
    spread.rows = *rows;
    auto byRow = std::make_shared<std::vector<LetterCounts::RowCounts>>();
    // One list of the prefix index, read with each column's count of its places: each row's
    // tokens that begin with the two letters.
    SqlStatement q(db, SqlStatement::kept,
                   "SELECT rowid, sessioncounts(sessions_fts) FROM sessions_fts WHERE "
                   "sessions_fts MATCH ?",
                   {SessionIndex::phrase(pair)});
    std::vector<std::uint64_t> counts;
    while (q.step()) {
        const std::int64_t row = q.integer(0);
        if (row < 0 || row > (1 << 26) || !FullTextPlaces::unpackCounts(q.view(1), counts) ||
            counts.size() != LetterCounts::RowCounts().size())
            return std::nullopt;
        if (static_cast<std::size_t>(row) >= byRow->size())
            byRow->resize(static_cast<std::size_t>(row) + 1, LetterCounts::RowCounts{});
        LetterCounts::RowCounts& of = (*byRow)[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < of.size(); ++column)
            of[column] = static_cast<std::uint32_t>(counts[column]);
        ++spread.having;
    }
    if (q.failed())
        return std::nullopt;
    spread.byRow = std::move(byRow);
    return spread;
}

std::optional<std::vector<std::pair<std::int64_t, double>>>
rows(SqlDatabase& db, FullTextRank& rank, const TopRows::Ask& ask,
     const std::function<bool()>& stop) {
    // A statement that ends without reading the letter's places lets the other table's read
    // them without it.
    LetterPlaces::Party party(ask.near ? ask.letterPlaces : nullptr);
    if (ask.terms.size() < 2 || ask.limit <= 0 || !ask.letterRows ||
        ask.columnWeights.size() < RowMatch::columnCount ||
        std::any_of(ask.columnWeights.begin(), ask.columnWeights.end(),
                    [](double w) { return !(w > 0.0); }))
        return std::nullopt;
    const LetterCounts::Spread& spread = *ask.letterRows;
    if (!spread.byRow)
        return std::nullopt;
    const double letterWeight = FullTextRank::idfOf(spread.rows, spread.having);
    if (letterWeight != FullTextRank::floorWeight)
        return std::nullopt;
    const FullTextTokens tokens(db, ask.stems);
    if (!tokens.isOpen())
        return std::nullopt;
    const std::optional<RowMatch::Query> query = RowMatch::queryOf(tokens, ask.terms);
    const std::string prefix = query ? shortPrefixOf(*query) : std::string();
    // Two letters' places on the exact table are their stems' only where stemming keeps them.
    if (prefix.empty() || (ask.stems && prefix.size() == 2 &&
                           !SessionSearch::stemsKeep(QString::fromStdString(prefix))))
        return std::nullopt;
    const QStringList others = othersOf(ask);
    // After rarer words one letter is the walk's (TopRows); two letters have none, and the
    // other words' rows are then few.
    const auto counts = countsOf(db, ask.table, others, prefix.size() == 1);
    if (!counts)
        return std::nullopt;
    rank.expect(spread.rows, spread.rows);
    if (ask.near)
        return nearRows(db, rank, ask, *query, others, *counts, prefix, spread, party, stop);

    // With all the words: every row of the other words, their score with the letter's share
    // added last, as bm25 adds its phrases.
    const OtherWordRows::Held held =
        heldScores(db, rank, ask, others.join(' '), counts->hits, stop);
    if (!held || (stop && stop()))
        return std::nullopt;
    Best best(static_cast<std::size_t>(ask.limit));
    for (const OtherWordRows::Row& row : held->rows) {
        const double f = frequencyOf(*spread.of(row.row), ask.columnWeights);
        if (f == 0)
            continue;
        double score = row.score;
        score += FullTextRank::share(letterWeight, f, (double)row.length, held->averageLength);
        best.offer(-1.0 * score, row.row);
    }
    return best.rows();
}

void readAhead(SqlDatabase& db, FullTextRank& rank, const TopRows::Ask& ask) {
    if (!ask.held || ask.terms.size() < 2 || ask.columnWeights.size() < RowMatch::columnCount ||
        std::any_of(ask.columnWeights.begin(), ask.columnWeights.end(),
                    [](double w) { return !(w > 0.0); }))
        return;
    const FullTextTokens tokens(db, ask.stems);
    if (!tokens.isOpen())
        return;
    const std::optional<RowMatch::Query> query = RowMatch::queryOf(tokens, ask.terms);
    if (!query || shortPrefixOf(*query).size() != 1)
        return;
    const QStringList others = othersOf(ask);
    const auto counts = countsOf(db, ask.table, others, true);
    const std::optional<std::int64_t> rows = FullTextRank::rowsOf(db, "sessions_fts");
    if (!counts || !rows)
        return;
    rank.expect(*rows, *rows);
    if (ask.near)
        heldPlaces(db, rank, ask, others.join(' '), query->phrases.size() - 1, reachOf(*query), {});
    else
        heldScores(db, rank, ask, others.join(' '), counts->hits, {});
}

} // namespace CommonRows
