/*
 * Sorts each incoming turn into the kept list, the opening line and the running text of its
 * column. Both constructors go through push_back(), so its limits hold however the object is
 * filled.
 */
#include "index/SessionTurns.h"

#include "index/Graphemes.h"
#include "index/SessionIndex.h"

SessionTurns::SessionTurns(std::initializer_list<SessionTurn> turns) {
    for (const SessionTurn& turn : turns)
        push_back(turn);
}

SessionTurns::SessionTurns(const std::vector<SessionTurn>& turns) {
    for (const SessionTurn& turn : turns)
        push_back(turn);
}

void SessionTurns::push_back(SessionTurn turn) {
    const bool user = turn.role == QLatin1String("user");
    if (user && !opened_) {
        opened_ = true;
        opening_ = SessionIndex::oneLine(turn.text, 240);
    }
    const bool kept = kept_.size() < keptTurns;
    ++count_;
    Column& column = user ? prompts_ : replies_;
    if (!kept && column.full)
        return;
    QString cut = Graphemes::left(turn.text, turnCharacters);
    if (!column.full) {
        const qsizetype length = Graphemes::count(cut);
        // Kept turns use up their column's room too. At 199000 characters a text of 1500 closes
        // the column, and a later one of 10 is left out although it would fit.
        if (column.total + length > columnCharacters) {
            column.full = true;
        } else {
            column.total += length;
            if (!kept) {
                column.later += '\n';
                column.later += cut.toUtf8();
            }
        }
    }
    if (kept)
        kept_.push_back({std::move(turn.role), std::move(cut)});
}

void SessionTurns::clear() {
    *this = SessionTurns();
}
