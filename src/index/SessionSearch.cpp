#include "index/SessionSearch.h"

#include "index/CommonRows.h"
#include "index/Graphemes.h"
#include "index/IndexSchema.h"
#include "index/LetterCounts.h"
#include "index/SessionIndex.h"
#include "index/SessionRows.h"
#include "index/SessionStore.h"
#include "index/TopRows.h"
#include "platform/SqlStatement.h"

#include <QMap>
#include <array>
#include <cmath>
#include <future>
#include <sqlite3.h>

SessionSearch::SessionSearch(SessionStore& store, Stems stems) : store_(store), stems_(stems) {}

struct SessionSearch::Ranked {
    IndexedSession session;
    double score = 0;
    QString table;
    QString match;
    bool lookUp = false;                 // its rows are found one by one cheaply
    std::optional<TopRows::Ask> outside; // its passages are found outside the table
};

namespace {

struct Table {
    const char* name;
    double weight;
};
constexpr Table tables[] = {{"sessions_fts", 1.0}, {"sessions_stem", 0.85}};

int numberOf(const Table& table) {
    return static_cast<int>(&table - tables);
}

// The column weights of the statements' bm25.
const std::vector<double> columnWeights{10.0, 4.0, 3.0, 1.0};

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

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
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

// Stops the connection's statements while the search they serve is overtaken; SQLite asks every
// hundred steps of its program.
class StopWhenOvertaken {
public:
    StopWhenOvertaken(SqlDatabase& db, const SessionSearch::Overtaken* overtaken) : db_(db) {
        if (overtaken && *overtaken)
            sqlite3_progress_handler(db_.handle(), 100, &StopWhenOvertaken::ask,
                                     const_cast<SessionSearch::Overtaken*>(overtaken));
    }
    ~StopWhenOvertaken() { sqlite3_progress_handler(db_.handle(), 0, nullptr, nullptr); }
    StopWhenOvertaken(const StopWhenOvertaken&) = delete;
    StopWhenOvertaken& operator=(const StopWhenOvertaken&) = delete;

private:
    static int ask(void* overtaken) {
        return (*static_cast<const SessionSearch::Overtaken*>(overtaken))() ? 1 : 0;
    }
    SqlDatabase& db_;
};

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

template <typename Where, typename F>
auto SessionSearch::sideBySide(std::size_t count, Where readerOf, F work) {
    using R = decltype(work(std::size_t{}, store_.db(), store_.rank()));
    // One copy for every reader's job, kept until the last of them has run.
    const auto shared = std::make_shared<const F>(std::move(work));
    const Overtaken* overtaken = overtaken_;
    std::vector<R> out(count);
    std::vector<std::pair<std::size_t, std::future<std::optional<R>>>> aside;
    std::vector<std::size_t> here;
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::optional<std::size_t> reader = readerOf(i))
            aside.emplace_back(
                i, store_.readers()[*reader]->start(
                       store_.path(), [shared, i, overtaken](SqlDatabase& db, FullTextRank& rank) {
                           const StopWhenOvertaken stop(db, overtaken);
                           return (*shared)(i, db, rank);
                       }));
        else
            here.push_back(i);
    }
    for (std::size_t i : here)
        out[i] = (*shared)(i, store_.db(), store_.rank());
    for (auto& [i, future] : aside) {
        auto read = future.get();
        out[i] = read ? std::move(*read) : (*shared)(i, store_.db(), store_.rank());
    }
    return out;
}

void SessionSearch::rank(std::map<QString, Ranked>& ranked, const std::vector<Pass>& passes,
                         int limit, const QDateTime& now) {
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    constexpr int tableCount = static_cast<int>(std::size(tables));
    // Each pass on each table; those not held run side by side, one on this connection and the
    // others on the readers, and are then taken in order as if they had run one after another.
    std::vector<std::optional<std::vector<SearchPasses::Row>>> rows(passes.size() * tableCount);
    std::vector<bool> counted(rows.size(), false);
    std::vector<std::size_t> asked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i % tableCount == 1 && stems_ == Stems::Shortened &&
            std::all_of(passes[i / tableCount].terms.begin(), passes[i / tableCount].terms.end(),
                        stemsKeep)) {
            // Stemming keeps a word's place and, for these, whether it begins with the prefix,
            // so the stem table matches such prefixes in the same rows, as often and with the
            // same lengths: its rows are the exact table's at a lower weight, which never win.
            // It has no prefix index and would merge the lists of every word of the prefix.
            rows[i] = std::vector<SearchPasses::Row>{};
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
    std::vector<std::vector<std::int64_t>> atLeast(rows.size());
    for (std::size_t i : asked)
        for (const QString& term : passes[i / tableCount].terms)
            atLeast[i].push_back(isOneLetter(term) || shortOnStems(i, term) ? rowsAtLeast(term)
                                                                            : -1);
    // A statement still to run whose last word is one letter, after words that are not, is
    // ranked on the rows the other words find (TopRows) where the letter's weight is known: from
    // complete letter counts, or settled at its floor. Any statement with a one-letter word,
    // or on the stem table with two letters that stemming keeps, has its passages marked the
    // same way, reading only the rows shown, where FTS5 would merge the prefix's lists again.
    // (Two letters last are left to FTS5 with their count known: the other words' best rows
    // are the shortest, which seldom hold the two near them, so reading them costs more.)
    std::vector<std::optional<TopRows::Ask>> outside(rows.size()), marked(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Pass& pass = passes[i / tableCount];
        auto isShort = [&shortOnStems, i](const QString& term) {
            return isOneLetter(term) || shortOnStems(i, term);
        };
        if (pass.joined == Joined::Any ||
            !std::any_of(pass.terms.begin(), pass.terms.end(), isShort))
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
        marked[i] = ask;
        if (!rows[i] && pass.terms.size() >= 2 && isOneLetter(pass.terms.back()) &&
            std::none_of(pass.terms.begin(), pass.terms.end() - 1, isOneLetter)) {
            // Complete counts give the letter's rows exactly, and so its weight, however rare.
            ask.letterRows = spreadOf(pass.terms.back());
            if (ask.letterRows || rowsAtLeast(pass.terms.back()) >= 0)
                outside[i] = std::move(ask);
        }
    }
    const std::size_t readers = store_.readers().size();
    auto read = sideBySide(
        asked.size(),
        [readers](std::size_t at) {
            return at == 0 || at > readers ? std::nullopt : std::optional<std::size_t>(at - 1);
        },
        [asked, passes, atLeast, limit, outside, overtaken = overtaken_, revision = revision_](
            std::size_t at, SqlDatabase& db,
            FullTextRank& rank) -> std::optional<std::vector<SearchPasses::Row>> {
            const std::size_t i = asked[at];
            const int table = static_cast<int>(i % tableCount);
            rank.follow(revision);
            if (const auto& ask = outside[i]) {
                auto over = [overtaken] {
                    return overtaken && *overtaken && (*overtaken)();
                };
                if (const auto best = CommonRows::rows(db, rank, *ask, over))
                    if (auto rows = sessionRowsOf(db, *best))
                        return rows;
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
            Ranked r;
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
    const auto spread = spreadOf(letter);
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

std::optional<LetterCounts::Spread> SessionSearch::spreadOf(const QString& letter) {
    const char l = LetterCounts::letterOf(letter.front().unicode());
    if (spread_ && spread_->first == l)
        return spread_->second;
    // Counts still being filled answer later; only what they gave is kept.
    if (!letters_)
        letters_ = LetterCounts::recordsOf(store_.db());
    if (!letters_)
        return std::nullopt;
    auto spread = LetterCounts::spreadOf(*letters_, l);
    if (spread)
        spread_.emplace(l, *spread);
    return spread;
}

std::int64_t SessionSearch::rowsAtLeast(const QString& prefix) {
    if (const auto found = letterRows_.find(prefix); found != letterRows_.end())
        return found->second;
    if (const auto spread = prefix.size() == 1 ? spreadOf(prefix) : std::nullopt) {
        const std::int64_t least = 2 * spread->having >= spread->rows ? spread->having : -1;
        letterRows_.emplace(prefix, least);
        return least;
    }
    // The rows of the table, and of the two letters or of a few of the letter's two-letter
    // prefixes, each one list of the exact table's prefix index: the first that reaches half
    // the rows settles the weight.
    QStringList lists;
    if (prefix.size() == 2)
        lists << prefix;
    else
        for (const char second : {'e', 'a', 'o', 'i', 'u', 't', 'h', 'r', 'n', 'l', 's', 'y'})
            lists << prefix + QLatin1Char(second);
    std::int64_t least = -1;
    SqlStatement all(store_.db(), SqlStatement::kept, "SELECT count(*) FROM sessions_fts_docsize");
    const std::int64_t rows = all.step() ? all.integer(0) : -1;
    for (const QString& two : lists) {
        if (rows < 0)
            break;
        SqlStatement q(store_.db(), SqlStatement::kept,
                       "SELECT count(*) FROM sessions_fts WHERE sessions_fts MATCH ?",
                       {SessionIndex::phrase(two)});
        if (!q.step())
            break;
        if (2 * q.integer(0) >= rows) {
            least = q.integer(0);
            break;
        }
    }
    // A search stopped meanwhile keeps nothing.
    if (!(overtaken_ && *overtaken_ && (*overtaken_)()))
        letterRows_.emplace(prefix, least);
    return least;
}

std::optional<qint64> SessionSearch::sessionsHardlyHaving(const QString& term,
                                                          Corrections corrections) {
    store_.ensureVocabularyTable();
    auto matches = [this, &term](const Table& table) {
        SqlStatement q(store_.db(),
                       QString("SELECT 1 FROM %1 WHERE %1 MATCH ? LIMIT 1").arg(table.name),
                       {SessionIndex::phrase(term)});
        return q.step();
    };
    if (corrections == Corrections::Held) {
        // The exact table holds a word beginning with the term when its vocabulary does; the
        // tokenizer folds letters that are not plain ASCII, so only those are asked of it.
        const bool any = vocabulary_.anyBeginning(store_.db(), term) ||
                         (!isAscii(term) && matches(tables[0])) || matches(tables[1]);
        if (!any)
            return 0;
        const auto count = vocabulary_.sessionsHaving(store_.db(), term);
        if (!count || vocabulary_.longerBeginning(store_.db(), term))
            return std::nullopt;
        return *count;
    }
    bool any = false;
    for (const Table& table : tables)
        any = any || matches(table);
    if (!any)
        return 0;
    SqlStatement doc(store_.db(), "SELECT doc FROM temp.session_words WHERE term = ?", {term});
    if (!doc.step())
        return std::nullopt;
    const qint64 count = doc.integer(0);
    SqlStatement longer(store_.db(),
                        "SELECT count(*) FROM temp.session_words WHERE term > ? AND term < ?",
                        {term, term + QString::fromUcs4(U"\U0010FFFF", 1)});
    if (longer.step() && longer.integer(0) > 0)
        return std::nullopt;
    return count;
}

QStringList SessionSearch::corrected(const QString& term, Corrections corrections) {
    // Each split reads two words and each edit scan compares the whole term: a word longer than
    // any a person misspells (a model may send a megabyte of it) is searched as it is.
    if (Graphemes::count(term) > SessionIndex::longestCorrected)
        return {term};
    const auto hardly = sessionsHardlyHaving(term, corrections);
    if (!hardly)
        return {term};
    const qint64 h = *hardly;
    const auto characters = Graphemes::split(term);
    const int length = static_cast<int>(characters.size());
    auto docOf = [this, corrections](const QString& word) -> qint64 {
        if (corrections == Corrections::Held)
            return vocabulary_.sessionsHaving(store_.db(), word).value_or(0);
        SqlStatement q(store_.db(), "SELECT doc FROM temp.session_words WHERE term = ?", {word});
        return q.step() ? q.integer(0) : 0;
    };
    if (length >= 6) {
        int bestAt = -1;
        qint64 bestM = 0;
        for (int p = 3; p <= length - 3; ++p) {
            QString first, second;
            for (int i = 0; i < length; ++i)
                (i < p ? first : second) += characters[i];
            const qint64 m = std::min(docOf(first), docOf(second));
            if (m >= 1 && m >= 10 * h && m > bestM) {
                bestM = m;
                bestAt = p;
            }
        }
        if (bestAt >= 0) {
            QString first, second;
            for (int i = 0; i < length; ++i)
                (i < bestAt ? first : second) += characters[i];
            return {first, second};
        }
    }
    if (length >= 4) {
        const int e = length <= 7 ? 1 : 2;
        std::optional<QString> best;
        qint64 bestDoc = 0;
        if (corrections == Corrections::Held) {
            if (auto nearest = vocabulary_.nearest(store_.db(), term, length, e)) {
                best = nearest->word;
                bestDoc = nearest->sessions;
            }
        } else {
            SqlStatement q(
                store_.db(),
                "SELECT term, doc FROM temp.session_words WHERE length(term) BETWEEN ? AND ?",
                {std::int64_t(length - e), std::int64_t(length + e)});
            int bestDistance = 0;
            while (q.step()) {
                const QString candidate = q.text(0);
                const auto head = Graphemes::split(candidate);
                if (head.empty() || head.front() != characters.front() || candidate == term)
                    continue;
                const int distance = SessionIndex::edits(term, candidate, e);
                if (distance > e)
                    continue;
                const qint64 doc = q.integer(1);
                if (!best || distance < bestDistance ||
                    (distance == bestDistance && doc > bestDoc)) {
                    best = candidate;
                    bestDistance = distance;
                    bestDoc = doc;
                }
            }
        }
        if (best && bestDoc >= 10 * h)
            return {*best};
    }
    return {term};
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
        const StopWhenOvertaken stop(store_.db(), &overtaken);
        overtaken_ = &overtaken;
        struct Forget {
            const Overtaken*& overtaken;
            ~Forget() { overtaken = nullptr; }
        } forget{overtaken_};
        const std::pair<std::int64_t, std::int64_t> revision = store_.revision();
        store_.rank().follow(revision);
        passes_.follow(revision);
        if (revision != revision_) {
            letterRows_.clear();
            spread_.reset();
            letters_.reset();
        }
        revision_ = revision;
        std::map<QString, Ranked> ranked;
        std::vector<Pass> first{{words, phrases(words, " "), 1.0}};
        if (words.size() >= 2)
            first.push_back({words, nearOf(words), 1.5, Joined::Near});
        rank(ranked, first, limit, now);
        if (over())
            return {};
        if (ranked.size() <= 2) {
            if (corrections == Corrections::Held)
                vocabulary_.follow(revision);
            QStringList fixed;
            for (const QString& word : words)
                fixed << corrected(word, corrections);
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

        std::vector<Ranked> order;
        order.reserve(ranked.size());
        for (auto& [key, r] : ranked)
            order.push_back(std::move(r));
        std::sort(order.begin(), order.end(), [](const Ranked& a, const Ranked& b) {
            if (a.score != b.score)
                return a.score > b.score;
            return a.session.key > b.session.key;
        });
        if (static_cast<int>(order.size()) > limit)
            order.resize(std::max(limit, 0));
        std::vector<SessionHit> hits = passages(order);
        if (over())
            return {};
        return hits;
    });
}

std::optional<std::map<qint64, SearchPasses::Passage>>
SessionSearch::passagesOf(SqlDatabase& db, const QString& table, const QString& match, bool lookUp,
                          const QStringList& refs) {
    std::map<qint64, SearchPasses::Passage> out;
    // A word of more letters than the indexed prefixes matches all the words it begins, whose
    // lists the table merges for each row looked up: then one pass over the matches, which
    // marks only the rows asked for, costs far less. The prompt passages, or the reply passages
    // where the prompts mark nothing, come with the marked titles.
    SqlStatement q(db,
                   QString("SELECT rowid, sessionsnippet(%1, 1, ?1, ?2, '\u2026', 16, 3), "
                           "highlight(%1, 0, ?1, ?2) FROM %1 WHERE %1 MATCH ?3 AND %2rowid IN (%3)")
                       .arg(table, lookUp ? "" : "+", refs.join(',')),
                   {QString(SessionHit::markStart), QString(SessionHit::markEnd), match});
    while (q.step())
        out[q.integer(0)] = {q.text(1), q.text(2)};
    if (q.failed())
        return std::nullopt;
    return out;
}

std::vector<SessionHit> SessionSearch::passages(const std::vector<Ranked>& ranked) {
    QMap<std::pair<QString, QString>, QStringList> groups;
    QMap<std::pair<QString, QString>, bool> lookups;
    QMap<std::pair<QString, QString>, std::optional<TopRows::Ask>> outside;
    for (const Ranked& r : ranked) {
        groups[{r.table, r.match}] << QString::number(r.session.ref);
        lookups[{r.table, r.match}] = r.lookUp;
        outside[{r.table, r.match}] = r.outside;
    }
    std::map<qint64, SearchPasses::Passage> found;
    // The rows not held, a share of each group on each connection: a row's passage depends on
    // nothing but the row and its match.
    struct Share {
        QString table, match;
        bool lookUp = false;
        QStringList refs;
        std::optional<TopRows::Ask> outside;
    };
    std::vector<Share> shares;
    const qsizetype connections = static_cast<qsizetype>(store_.readers().size()) + 1;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const auto& [table, match] = it.key();
        QStringList asked;
        for (const QString& ref : it.value()) {
            if (const SearchPasses::Passage* held = passes_.passage(table, match, ref.toLongLong()))
                found[ref.toLongLong()] = *held;
            else
                asked << ref;
        }
        // A group whose rows are found one by one is shared out; one that is marked in a pass
        // over all its matches is not, since each share would pass over them all again.
        // Rows found outside the table are read one by one too.
        const bool lookUp = lookups.value(it.key());
        const std::optional<TopRows::Ask> ask = outside.value(it.key());
        const qsizetype size =
            lookUp || ask ? std::max<qsizetype>(4, (asked.size() + connections - 1) / connections)
                          : std::max<qsizetype>(1, asked.size());
        for (qsizetype at = 0; at < asked.size(); at += size)
            shares.push_back({table, match, lookUp, asked.mid(at, size), ask});
    }
    const auto read = sideBySide(
        shares.size(),
        [connections](std::size_t i) {
            return i % connections == 0 ? std::nullopt
                                        : std::optional<std::size_t>(i % connections - 1);
        },
        [shares](std::size_t i, SqlDatabase& db, FullTextRank&) {
            if (const auto& ask = shares[i].outside) {
                std::vector<qint64> refs;
                for (const QString& ref : shares[i].refs)
                    refs.push_back(ref.toLongLong());
                return TopRows::passages(db, *ask, refs);
            }
            return passagesOf(db, shares[i].table, shares[i].match, shares[i].lookUp,
                              shares[i].refs);
        });
    for (std::size_t i = 0; i < shares.size(); ++i) {
        for (const QString& ref : shares[i].refs) {
            const qint64 row = ref.toLongLong();
            SearchPasses::Passage passage;
            if (read[i]) {
                auto at = read[i]->find(row);
                if (at != read[i]->end())
                    passage = at->second;
                passes_.keep(shares[i].table, shares[i].match, row, passage);
            }
            found[row] = std::move(passage);
        }
    }
    const QString start(SessionHit::markStart);
    std::vector<SessionHit> hits;
    hits.reserve(ranked.size());
    for (const Ranked& r : ranked) {
        SessionHit hit;
        hit.session = r.session;
        const auto passage = found.find(r.session.ref);
        const bool held = passage != found.end();
        hit.markedTitle = held && passage->second.title ? *passage->second.title : r.session.title;
        QString text = held && passage->second.snippet && passage->second.snippet->contains(start)
                           ? *passage->second.snippet
                           : r.session.opening;
        text.replace('\n', ' ');
        hit.snippet = SessionIndex::oneLine(text, 400);
        hit.score = r.score;
        hits.push_back(std::move(hit));
    }
    return hits;
}
