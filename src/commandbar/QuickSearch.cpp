/*
 * Builds the rows in one of two ways, chosen by whether the query yields any terms. With terms,
 * offers are filtered here and sessions come ranked from the index; without, the offers and the
 * recent sessions are listed, running ones first.
 */
#include "commandbar/QuickSearch.h"

#include "index/SessionHit.h"
#include "index/SessionIndex.h"

namespace QuickSearch {

bool matches(const SharedChatOffer& offer, const QStringList& terms) {
    // The offer goes through the same splitting as the query. The space keeps the title's last
    // word apart from the sender's first.
    const QStringList words = SessionIndex::terms(offer.title + QLatin1Char(' ') + offer.sender);
    // An empty term list would match every offer; rows() calls this with at least one term. The
    // word "login" is matched by "log" but not by "gin".
    return std::all_of(terms.begin(), terms.end(), [&](const QString& term) {
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& word) { return word.startsWith(term); });
    });
}

namespace {

QString hitDetail(const SessionHit& hit, const QStringList& terms) {
    const std::optional<QString>& summary = hit.session.summary;
    if (!summary || summary->isEmpty())
        return hit.snippet;
    // A text changed by marking holds a term, so the summary itself shows the match.
    const QString marked = SessionHit::mark(*summary, terms);
    if (marked != *summary)
        return marked;
    // The title already shows why the session was found, so the plain summary can stand. Otherwise
    // the snippet is used.
    if (hit.markedTitle.contains(SessionHit::markStart))
        return *summary;
    return hit.snippet;
}

} // namespace

std::vector<CommandBarRow> rows(SessionIndex& index, const QString& query,
                                const QSet<QString>& running,
                                const std::vector<SharedChatOffer>& offers, const QDateTime& now,
                                const SessionIndex::Overtaken& overtaken) {
    const QStringList terms = SessionIndex::terms(query);
    std::vector<CommandBarRow> out;
    if (!terms.isEmpty()) {
        for (const SharedChatOffer& offer : offers)
            if (matches(offer, terms))
                out.push_back(CommandBarRow::of(offer));
        // The limit counts sessions alone; matching offers come on top of it.
        for (const SessionHit& hit :
             index.search(query, limit, now, SessionIndex::Corrections::Held, overtaken))
            out.push_back({hit.session, hit.markedTitle, hitDetail(hit, terms),
                           running.contains(hit.session.key), std::nullopt});
        return out;
    }
    for (size_t i = 0; i < offers.size() && int(i) < offersWithoutWords; ++i)
        out.push_back(CommandBarRow::of(offers[i]));
    // Idle sessions wait here so that both groups keep the index's order: A, B running, C, D
    // running becomes B, D, A, C.
    std::vector<CommandBarRow> idle;
    for (IndexedSession& session : index.recent(limit)) {
        QString detail =
            session.summary && !session.summary->isEmpty() ? *session.summary : session.opening;
        // A session titled by its own opening or summary would otherwise show the same text twice.
        if (detail == session.title)
            detail.clear();
        const bool isRunning = running.contains(session.key);
        CommandBarRow row{session, session.title, detail, isRunning, std::nullopt};
        (isRunning ? out : idle).push_back(std::move(row));
    }
    out.insert(out.end(), std::make_move_iterator(idle.begin()),
               std::make_move_iterator(idle.end()));
    return out;
}

} // namespace QuickSearch
