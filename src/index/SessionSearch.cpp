#include "index/SessionSearch.h"

#include "index/CommonRows.h"
#include "index/Graphemes.h"
#include "index/IndexSchema.h"
#include "index/LetterCounts.h"
#include "index/LetterPlaces.h"
#include "index/OtherWordRows.h"
#include "index/SearchTables.h"
#include "index/SessionIndex.h"
#include "index/SessionRows.h"
#include "index/SessionStore.h"
#include "index/TopRows.h"
#include "platform/SqlStatement.h"

#include <array>
#include <cmath>

SessionSearch::SessionSearch(SessionStore& store, Stems stems)
    : store_(store), stems_(stems), prefixes_(store), corrections_(store),
      otherWords_(std::make_shared<OtherWordRows>()) {}

SessionSearch::~SessionSearch() = default;

namespace {

using SearchTables::columnWeights;
using SearchTables::numberOf;
using SearchTables::Table;
using SearchTables::tables;

// The statement of one pass on one table; its text never changes, so the connection keeps it.
// The best matches are chosen inside the full-text table first, so that only they are joined
// with their sessions' rows (a common word matches nearly every session). The rank is bm25
// with the column weights, computed with the row lengths the index holds. Ties keep the row
// order in which the limit chose them, so a smaller limit gives the first rows of a larger one.
const QByteArray& rankingOf(const Table& table) {
    static const std::array<QByteArray, 2> statements = [] {
        std::array<QByteArray, 2> out;
        for (int i = 0; i < 2; ++i) {
            const QString bm25 =
                QString("sessionrank(%1, 10.0, 4.0, 3.0, 1.0)").arg(tables[i].name);
            out[i] = QString("SELECT %1, s.picks, m.score\nFROM (SELECT rowid, %2 AS score FROM %3 "
                             "WHERE %3 MATCH ? ORDER BY score LIMIT ?) m\nJOIN sessions s ON s.id "
                             "= m.rowid ORDER BY m.score, m.rowid")
                         .arg(sessionColumns, bm25, tables[i].name)
                         .toUtf8();
        }
        return out;
    }();
    return statements[numberOf(table)];
}

bool isOneLetter(const QString& term) {
    return term.size() == 1 && term[0].unicode() < 0x80 && term[0].isLetterOrNumber();
}

bool isTwoLetters(const QString& term) {
    return term.size() == 2 && isOneLetter(term.left(1)) && isOneLetter(term.right(1));
}

QString phrases(const QStringList& terms, const QString& separator) {
    QStringList out;
    for (const QString& term : terms)
        out << SessionIndex::phrase(term);
    return out.join(separator);
}

QString nearOf(const QStringList& terms) {
    return "NEAR(" + phrases(terms, " ") + ", 10)";
}

} // namespace

bool SessionSearch::stemsKeep(const QString& prefix) {
    if (isOneLetter(prefix))
        return true;
    if (!isTwoLetters(prefix))
        return false;
    // The stemmer leaves a word (or a query's prefix) under three letters as it is, and
    // rewrites only the ending of a longer one, keeping its first two letters but in three
    // cases: a vowel and "ed" or "ing" (and an "s") stem to the vowel alone ("aed", "oings");
    // a vowel and "y" losing its ending end in "i" ("ays" to "ai"); "yy" losing it is
    // undoubled ("yyed" to "y").
    const QString p = prefix.toLower();
    const bool vowel = QStringLiteral("aeiou").contains(p[0]);
    return !(vowel && QStringLiteral("eiy").contains(p[1])) && p != QLatin1String("yy");
}

std::optional<std::vector<SearchPasses::Row>>
SessionSearch::rowsOf(SqlDatabase& db, int table, const QString& match, int limit) {
    std::vector<SearchPasses::Row> rows;
    SqlStatement q(db, SqlStatement::kept, rankingOf(tables[table]).constData(),
                   {match, std::int64_t(limit)});
    while (q.step())
        rows.push_back({readSession(q), q.integer(13), q.real(14)});
    if (q.failed())
        return std::nullopt;
    return rows;
}

void SessionSearch::rank(std::map<QString, HitPassages::Ranked>& ranked,
                         const std::vector<Pass>& passes, int limit, const QDateTime& now) {
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    constexpr int tableCount = SearchTables::count;
    const std::function<bool()> stopped = [this] {
        return overtaken_ && *overtaken_ && (*overtaken_)();
    };
    // Each pass on each table; those not held run side by side, one on this connection and the
    // others on the readers, and are then taken in order as if they had run one after another.
    std::vector<std::optional<std::vector<SearchPasses::Row>>> rows(passes.size() * tableCount);
    std::vector<bool> counted(rows.size(), false);
    // The passes whose statement on the stem table is left out.
    std::vector<bool> leftOut(passes.size(), false);
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % tableCount == 1 && stemTableLeftOut(passes[i / tableCount].terms, stopped)) {
            // Stemming keeps a word's place and, for these, whether it begins with the prefix
            // (for longer prefixes, as the vocabulary shows), so the stem table matches such
            // prefixes in the same rows, as often and with the same lengths: its rows are the
            // exact table's at a lower weight, which never win. It has no prefix index and
            // would merge the lists of every word of the prefix.
            rows[i] = std::vector<SearchPasses::Row>{};
            leftOut[i / tableCount] = true;
            continue;
        }
        rows[i] =
            passes_.rows(static_cast<int>(i % tableCount), passes[i / tableCount].match, 2 * limit);
        if (rows[i])
            continue;
        // One letter alone is ranked from the rows' counts of it, where they are complete and
        // the letter is common enough that its weight is the floor (the counts check both).
        const Pass& pass = passes[i / tableCount];
        if (i % tableCount == 0 && pass.joined == Joined::All && pass.terms.size() == 1 &&
            isOneLetter(pass.terms.front()))
            rows[i] = rowsOfLetter(pass.terms.front(), 2 * limit);
        if (rows[i])
            counted[i] = true;
        else
            asked.push_back(i);
    }
    // What each asked statement's phrases are known to match, before it runs. A two-letter
    // prefix that stemming keeps matches as many rows on the stem table as on the exact one,
    // which counts them from one list of its prefix index: the stem table would merge the
    // lists of every word of the prefix to count them, again after matching them.
    auto shortOnStems = [this](std::size_t i, const QString& term) {
        return i % tableCount == 1 && stems_ == Stems::Shortened && isTwoLetters(term) &&
               stemsKeep(term);
    };
    // On the exact table two letters are counted from that one list too, once in the revision,
    // where FTS5 would count them again for each statement.
    auto countedOnce = [this](std::size_t i, const QString& term) {
        return isOneLetter(term) ||
               (isTwoLetters(term) &&
                (i % tableCount == 0 || (stems_ == Stems::Shortened && stemsKeep(term))));
    };
    std::vector<std::vector<std::int64_t>> atLeast(rows.size());
    for (std::size_t i : asked)
        for (const QString& term : passes[i / tableCount].terms)
            atLeast[i].push_back(countedOnce(i, term) ? prefixes_.rowsAtLeast(term, stopped) : -1);
    // A statement still to run whose last word is one letter, after words that are not, is
    // ranked on the rows the other words find (TopRows) where the letter's weight is known: from
    // complete letter counts, or settled at its floor. Any statement with a one-letter word,
    // or on the stem table with two letters that stemming keeps, has its passages marked the
    // same way, reading only the rows shown, where FTS5 would merge the prefix's lists again.
    // Two letters last after longer words, in half the rows or more, are ranked from each row's
    // count of them on both tables (CommonRows), after words common or rare: the stem table has
    // no prefix index and would merge the lists of every stem of the two, which no walk down the
    // other words' best rows spares (the shortest rows, which seldom hold the two near them).
    // Where the stem table's statement is left out, the exact table's is FTS5's: reading its one
    // list of the two letters there costs less than reading every row's count of them first.
    std::vector<std::optional<TopRows::Ask>> outside(rows.size()), marked(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Pass& pass = passes[i / tableCount];
        auto isShort = [&shortOnStems, i](const QString& term) {
            return isOneLetter(term) || shortOnStems(i, term);
        };
        if (pass.joined == Joined::Any)
            continue;
        const QString& last = pass.terms.back();
        const bool afterWords = !rows[i] && pass.terms.size() >= 2;
        const bool letterLast = afterWords && isOneLetter(last) &&
                                std::none_of(pass.terms.begin(), pass.terms.end() - 1, isOneLetter);
        const bool pairLast = afterWords && stems_ == Stems::Shortened && isTwoLetters(last) &&
                              (i % tableCount == 0 ? !leftOut[i / tableCount] : stemsKeep(last)) &&
                              std::none_of(pass.terms.begin(), pass.terms.end() - 1,
                                           [](const QString& term) { return term.size() <= 2; }) &&
                              prefixes_.rowsAtLeast(last, stopped) >= 0;
        const bool anyShort = std::any_of(pass.terms.begin(), pass.terms.end(), isShort);
        if (!pairLast && !anyShort)
            continue;
        TopRows::Ask ask;
        ask.table = tables[i % tableCount].name;
        ask.stems = i % tableCount == 1;
        ask.terms = pass.terms;
        ask.near = pass.joined == Joined::Near;
        ask.limit = 2 * limit;
        ask.columnWeights = columnWeights;
        ask.open = QString(SessionHit::markStart);
        ask.close = QString(SessionHit::markEnd);
        ask.held = otherWords_;
        ask.revision = revision_;
        if (anyShort)
            marked[i] = ask;
        if (letterLast || pairLast) {
            // Complete counts give the letter's rows exactly, and so its weight, however rare.
            ask.letterRows = prefixes_.spreadOf(last);
            if (ask.letterRows || (letterLast && prefixes_.rowsAtLeast(last, stopped) >= 0))
                outside[i] = std::move(ask);
        }
    }
    const std::size_t readers = store_.readers().size();
    // Near each other, the letter's places are read once for both tables' statements, which
    // read them from the same lists of the exact table; where each runs on a reader of its own,
    // so that neither waits for one that runs after it.
    auto onReader = [&asked, readers](std::size_t i) {
        const auto at = std::find(asked.begin(), asked.end(), i) - asked.begin();
        return at > 0 && static_cast<std::size_t>(at) <= readers;
    };
    for (std::size_t p = 0; p < passes.size(); ++p) {
        std::optional<TopRows::Ask>& exact = outside[p * tableCount];
        std::optional<TopRows::Ask>& stems = outside[p * tableCount + 1];
        if (exact && stems && exact->near && stems->near && onReader(p * tableCount) &&
            onReader(p * tableCount + 1)) {
            const auto places = std::make_shared<LetterPlaces>(2);
            exact->letterPlaces = places;
            stems->letterPlaces = places;
        }
    }
    auto read = SideBySide::run(
        store_, overtaken_, asked.size(),
        [readers](std::size_t at) {
            return at == 0 || at > readers ? std::nullopt : std::optional<std::size_t>(at - 1);
        },
        [asked, passes, atLeast, limit, outside, overtaken = overtaken_, revision = revision_](
            std::size_t at, SqlDatabase& db,
            FullTextRank& rank) -> std::optional<std::vector<SearchPasses::Row>> {
            const std::size_t i = asked[at];
            const int table = static_cast<int>(i % tableCount);
            rank.follow(revision);
            auto over = [overtaken] {
                return overtaken && *overtaken && (*overtaken)();
            };
            if (const auto& ask = outside[i]) {
                if (const auto best = CommonRows::rows(db, rank, *ask, over))
                    if (auto rows = sessionRowsOf(db, *best))
                        return rows;
            }
            if (const auto& ask = outside[i]; ask && isOneLetter(ask->terms.back())) {
                const std::vector<std::int64_t>& known = atLeast[i];
                rank.knowAtLeast({known.begin(), known.end() - 1});
                auto rows = TopRows::rows(
                    db, rank, *ask,
                    [&db, table](const QString& match, int rows) {
                        return rowsOf(db, table, match, rows);
                    },
                    over);
                rank.knowAtLeast({});
                if (rows)
                    return rows;
            }
            rank.knowAtLeast(atLeast[i]);
            auto rows = rowsOf(db, table, passes[i / tableCount].match, 2 * limit);
            rank.knowAtLeast({});
            return rows;
        });
    std::vector<bool> held(rows.size(), true);
    for (std::size_t i = 0; i < rows.size(); ++i)
        held[i] = !counted[i];
    for (std::size_t at = 0; at < asked.size(); ++at) {
        rows[asked[at]] = std::move(read[at]);
        held[asked[at]] = false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Pass& pass = passes[i / tableCount];
        const Table& table = tables[i % tableCount];
        if (!rows[i])
            continue;
        if (!held[i])
            passes_.keep(numberOf(table), pass.match, 2 * limit, *rows[i]);
        const bool lookUp =
            numberOf(table) == 0 &&
            std::all_of(pass.terms.begin(), pass.terms.end(), [](const QString& term) {
                const qsizetype length = Graphemes::count(term);
                return std::find(std::begin(IndexSchema::indexedPrefixes),
                                 std::end(IndexSchema::indexedPrefixes),
                                 length) != std::end(IndexSchema::indexedPrefixes);
            });
        const double w = table.weight * pass.weight;
        for (SearchPasses::Row& row : *rows[i]) {
            HitPassages::Ranked r;
            r.outside = marked[i];
            r.session = std::move(row.session);
            const std::int64_t picks = row.picks;
            const double relevance = -row.rank;
            const double days =
                std::max(0.0,
                         nowSeconds -
                             static_cast<double>(r.session.updated.toMSecsSinceEpoch()) / 1000.0) /
                86400.0;
            r.score = (1 + 0.12 * static_cast<double>(std::min<std::int64_t>(picks, 5))) *
                      (0.55 + 0.45 * std::pow(2.0, -days / 21.0)) * relevance * w;
            r.table = table.name;
            r.match = pass.match;
            r.lookUp = lookUp;
            auto found = ranked.find(r.session.key);
            if (found != ranked.end()) {
                if (r.score > found->second.score)
                    found->second = std::move(r);
            } else if (r.score > 0) {
                const QString key = r.session.key;
                ranked.emplace(key, std::move(r));
            }
        }
    }
}

std::optional<std::vector<SearchPasses::Row>> SessionSearch::rowsOfLetter(const QString& letter,
                                                                          int limit) {
    const auto spread = prefixes_.spreadOf(letter);
    if (!spread)
        return std::nullopt;
    const auto best = LetterCounts::best(store_.db(), store_.rank(), *spread, columnWeights, limit);
    if (!best)
        return std::nullopt;
    return sessionRowsOf(store_.db(), *best);
}

std::optional<std::vector<SearchPasses::Row>>
SessionSearch::sessionRowsOf(SqlDatabase& db,
                             const std::vector<std::pair<std::int64_t, double>>& ranked) {
    std::vector<SearchPasses::Row> rows;
    rows.reserve(ranked.size());
    static const QByteArray sql =
        QString("SELECT %1, s.picks FROM sessions s WHERE s.id = ?").arg(sessionColumns).toUtf8();
    for (const auto& [row, rank] : ranked) {
        SqlStatement q(db, SqlStatement::kept, sql.constData(), {row});
        if (q.step())
            rows.push_back({readSession(q), q.integer(13), rank});
        else if (q.failed())
            return std::nullopt;
    }
    return rows;
}

bool SessionSearch::stemTableLeftOut(const QStringList& terms,
                                     const std::function<bool()>& stopped) {
    return stems_ == Stems::Shortened &&
           std::all_of(terms.begin(), terms.end(), [this, &stopped](const QString& term) {
               return stemsKeep(term) || prefixes_.sameOnStems(term, stopped);
           });
}

void SessionSearch::readAhead(const QStringList& words) {
    // Only where a letter after the words is ranked from their every row (CommonRows): words
    // that are not short, which FTS5 matches in half the rows or more (the reader checks).
    if (stems_ != Stems::Shortened || store_.readers().empty() ||
        std::any_of(words.begin(), words.end(),
                    [](const QString& word) { return word.size() <= 2; }))
        return;
    // Any letter: what is read is the other words'; one letter keeps the stems.
    const QStringList terms = words + QStringList{QStringLiteral("a")};
    const bool stemsLeftOut = stemTableLeftOut(terms, {});
    std::size_t reader = 0;
    for (std::size_t table = 0; table < SearchTables::count; ++table) {
        if (table == 1 && stemsLeftOut)
            continue;
        for (const bool near : {false, true}) {
            TopRows::Ask ask;
            ask.table = tables[table].name;
            ask.stems = table == 1;
            ask.terms = terms;
            ask.near = near;
            ask.columnWeights = columnWeights;
            ask.held = otherWords_;
            ask.revision = revision_;
            // Nobody waits for it here: the letter's search waits for it if it comes first.
            store_.readers()[reader++ % store_.readers().size()]->start(
                store_.path(), [ask, revision = revision_](SqlDatabase& db, FullTextRank& rank) {
                    rank.follow(revision);
                    CommonRows::readAhead(db, rank, ask);
                    return true;
                });
        }
    }
}

std::vector<SessionHit> SessionSearch::search(const QString& query, int limit, const QDateTime& now,
                                              Corrections corrections, const Overtaken& overtaken) {
    const QStringList words = SessionIndex::searchTerms(query);
    if (words.isEmpty())
        return {};
    return store_.onQueue([&]() -> std::vector<SessionHit> {
        auto over = [&overtaken] {
            return overtaken && overtaken();
        };
        if (!store_.db().isOpen() || over())
            return {};
        const SideBySide::StopWhenOvertaken stop(store_.db(), &overtaken);
        overtaken_ = &overtaken;
        struct Forget {
            const Overtaken*& overtaken;
            ~Forget() { overtaken = nullptr; }
        } forget{overtaken_};
        const std::pair<std::int64_t, std::int64_t> revision = store_.revision();
        store_.rank().follow(revision, [this](const FullTextRank::Revision& since) {
            return store_.rowsWrittenSince(since);
        });
        passes_.follow(revision);
        prefixes_.follow(revision);
        otherWords_->follow(revision);
        revision_ = revision;
        std::map<QString, HitPassages::Ranked> ranked;
        std::vector<Pass> first{{words, phrases(words, " "), 1.0}};
        if (words.size() >= 2)
            first.push_back({words, nearOf(words), 1.5, Joined::Near});
        rank(ranked, first, limit, now);
        if (over())
            return {};
        if (ranked.size() <= 2) {
            if (corrections == Corrections::Held)
                corrections_.follow(revision);
            QStringList fixed;
            for (const QString& word : words)
                fixed << corrections_.corrected(word, corrections);
            if (fixed != words) {
                std::vector<Pass> again{{fixed, phrases(fixed, " "), 0.8}};
                if (fixed.size() >= 2)
                    again.push_back({fixed, nearOf(fixed), 0.8 * 1.5, Joined::Near});
                rank(ranked, again, limit, now);
            }
        }
        if (ranked.size() < 3 && words.size() >= 2)
            rank(ranked, {{words, phrases(words, " OR "), 0.35, Joined::Any}}, limit, now);
        if (over())
            return {};

        std::vector<HitPassages::Ranked> order;
        order.reserve(ranked.size());
        for (auto& [key, r] : ranked)
            order.push_back(std::move(r));
        std::sort(order.begin(), order.end(),
                  [](const HitPassages::Ranked& a, const HitPassages::Ranked& b) {
                      if (a.score != b.score)
                          return a.score > b.score;
                      return a.session.key > b.session.key;
                  });
        if (static_cast<int>(order.size()) > limit)
            order.resize(std::max(limit, 0));
        std::vector<SessionHit> hits = HitPassages::of(store_, passes_, overtaken_, order);
        if (over())
            return {};
        if (query.back().isSpace())
            readAhead(words);
        return hits;
    });
}
