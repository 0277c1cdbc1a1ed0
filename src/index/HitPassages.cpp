#include "index/HitPassages.h"

#include "index/SearchPasses.h"
#include "index/SessionIndex.h"
#include "index/SessionStore.h"
#include "platform/SqlStatement.h"

#include <QMap>
#include <map>

namespace {

// The marked titles and passages of these rows of a table for a match; none when the statement
// fails or is stopped.
std::optional<std::map<qint64, SearchPasses::Passage>> passagesOf(SqlDatabase& db,
                                                                  const QString& table,
                                                                  const QString& match, bool lookUp,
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

} // namespace

namespace HitPassages {

std::vector<SessionHit> of(SessionStore& store, SearchPasses& passes,
                           const SideBySide::Overtaken* overtaken,
                           const std::vector<Ranked>& ranked) {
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
    const qsizetype connections = static_cast<qsizetype>(store.readers().size()) + 1;
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        const auto& [table, match] = it.key();
        QStringList asked;
        for (const QString& ref : it.value()) {
            if (const SearchPasses::Passage* held = passes.passage(table, match, ref.toLongLong()))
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
    const auto read = SideBySide::run(
        store, overtaken, shares.size(),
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
                passes.keep(shares[i].table, shares[i].match, row, passage);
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

} // namespace HitPassages
