/*
 * Builds a session's preview from its turns in the index. The turns are first merged, then the
 * last few become the latest list, and a turn holding a query term is looked for as the match.
 * Both kinds of excerpt go through one helper, so they are cut and marked alike and differ only in
 * length.
 */
#include "commandbar/SessionPreview.h"

#include "index/SessionHit.h"
#include "index/SessionIndex.h"
#include "index/SessionText.h"

namespace {

constexpr int shownTurns = 4;

struct Merged {
    bool person = false;
    QString text;
};

// Consecutive agent turns become one; the person's turns never merge.
std::vector<Merged> merged(const std::vector<SessionDocument::Turn>& turns) {
    // Roles user, agent, agent, user give three entries, the middle one holding both agent texts
    // joined by a newline. Positions in this list become the ids of the preview's turns.
    std::vector<Merged> out;
    for (const SessionDocument::Turn& turn : turns) {
        const bool person = turn.role == QStringLiteral("user");
        if (!out.empty() && !person && !out.back().person)
            out.back().text += QLatin1Char('\n') + turn.text;
        else
            out.push_back({person, turn.text});
    }
    return out;
}

SessionPreview::Turn turn(const std::vector<Merged>& turns, int at, const QStringList& terms,
                          qsizetype length) {
    return {at, turns[size_t(at)].person,
            SessionHit::mark(SessionText::passage(turns[size_t(at)].text, terms, length), terms)};
}

} // namespace

SessionPreview SessionPreview::make(const CommandBarRow& row, const QString& query,
                                    SessionIndex& index) {
    const std::vector<Merged> turns = merged(index.turns(row.session.key, 600));
    const QStringList terms = SessionIndex::terms(query);
    SessionPreview preview;
    preview.row = row;
    preview.summary = row.session.summary && !row.session.summary->isEmpty() ? *row.session.summary
                                                                             : row.session.opening;
    const int count = int(turns.size());
    // Ten merged turns start at 6 and show 6 to 9; with three, the max keeps the start at 0.
    const int first = std::max(0, count - shownTurns);
    for (int i = first; i < count; ++i)
        preview.latest.push_back(turn(turns, i, terms, 320));

    // The first person's turn with a term ends the search; an agent's turn is only a fallback, and
    // the earliest one is kept. Without terms the loop never runs.
    std::optional<int> picked;
    for (int i = 0; i < count && !terms.isEmpty(); ++i) {
        const QString lower = turns[size_t(i)].text.toLower();
        const bool found = std::any_of(terms.begin(), terms.end(),
                                       [&](const QString& term) { return lower.contains(term); });
        if (!found)
            continue;
        if (turns[size_t(i)].person) {
            picked = i;
            break;
        }
        if (!picked)
            picked = i;
    }
    // A pick at or after `first` is already among the latest turns, so it is not shown twice.
    if (picked && *picked < first)
        preview.match = turn(turns, *picked, terms, 260);
    return preview;
}
