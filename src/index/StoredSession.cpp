#include "index/StoredSession.h"

#include "index/Graphemes.h"
#include "index/SessionIndex.h"

#include <QStringList>

namespace {

constexpr std::size_t keptTurns = 600;
constexpr qsizetype turnCharacters = 4000;
constexpr qsizetype columnCharacters = 200000;

double seconds(const QDateTime& date) {
    return date.isValid() ? static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 : 0;
}

// The first 4000 characters of each text, joined by line feeds, stopping before the text that
// would bring the total past 200,000.
QString joined(const QStringList& texts) {
    QStringList kept;
    qsizetype total = 0;
    for (const QString& text : texts) {
        const QString cut = Graphemes::left(text, turnCharacters);
        const qsizetype length = Graphemes::count(cut);
        if (total + length > columnCharacters)
            break;
        total += length;
        kept << cut;
    }
    return kept.join('\n');
}

} // namespace

StoredSession StoredSession::of(const SessionDocument& document) {
    StoredSession out;
    out.harness = document.harness;
    out.sessionID = document.sessionID;
    out.cwd = document.cwd;
    out.branch = document.branch;
    out.origin = document.origin;
    out.started = seconds(document.started);
    out.updated = seconds(document.updated);
    out.turnCount = static_cast<std::int64_t>(document.turns.size());
    QStringList prompts, replies;
    for (const auto& turn : document.turns)
        (turn.role == "user" ? prompts : replies) << turn.text;
    out.opening = SessionIndex::oneLine(prompts.isEmpty() ? QString() : prompts.front(), 240);
    out.title = document.title && !document.title->isEmpty()
                    ? SessionIndex::oneLine(*document.title, 120)
                    : SessionIndex::oneLine(out.opening, 120);
    out.prompts = joined(prompts);
    out.replies = joined(replies);
    const std::size_t n = std::min(keptTurns, document.turns.size());
    out.turns.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.turns.push_back(
            {document.turns[i].role, Graphemes::left(document.turns[i].text, turnCharacters)});
    return out;
}
