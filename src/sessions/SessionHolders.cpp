/*
 * Sorts the running sessions of one agent by how surely they hold a given conversation, and words
 * their places for a sentence.
 */
#include "sessions/SessionHolders.h"

#include "sessions/ProcessFacts.h"

#include <QStringList>

namespace SessionHolders {

Found find(const std::vector<AgentSession>& running, const QString& harness, const QString& id,
           const std::optional<QString>& folder) {
    Found found;
    if (id.isEmpty())
        return found;
    for (const AgentSession& s : running) {
        if (s.harness != harness)
            continue;
        // A settled session that names another id can still count through its `mayHold` list. A
        // Pick session counts unless both folders are known and differ: with no `folder` given, it
        // is a candidate wherever it runs.
        if (s.resume.isSession() && s.resume.id == id)
            found.holding.push_back(s);
        else if (s.mayHold.contains(id) || (s.resume.kind == AgentSession::Resume::Kind::Pick &&
                                            (!folder || folder->isEmpty() || !s.cwd ||
                                             AgentSessionScanner::sameFolder(*folder, *s.cwd))))
            found.mayHold.push_back(s);
    }
    return found;
}

QString where(const std::vector<AgentSession>& sessions) {
    QStringList places;
    for (const AgentSession& s : sessions) {
        const QString name = AgentSession::displayName(s.harness);
        // The first fact present wins: another home, then tmux, the terminal's name, the tty.
        QString place = s.otherHome  ? name + QStringLiteral(" in another home, ") + *s.otherHome
                        : s.tmux     ? name + QStringLiteral(" in tmux")
                        : s.terminal ? name + QStringLiteral(" in ") + *s.terminal
                        : s.tty.isEmpty() ? name + QStringLiteral(" without a terminal")
                                          : name + QStringLiteral(" in ") + s.tty;
        if (const auto folder = s.shortDirectory())
            place += QStringLiteral(" (") + *folder + QLatin1Char(')');
        // Two sessions with the same wording are told once.
        if (!places.contains(place))
            places << place;
    }
    return places.join(QStringLiteral(" or "));
}

} // namespace SessionHolders
