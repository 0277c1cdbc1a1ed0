/*
 * Counts the tmux sessions by agent and folder, then looks up a window by tty for those whose pair
 * occurs at least twice.
 */
#include "sessions/TmuxWindows.h"

#include "sessions/SessionRestart.h"

#include <QHash>
#include <map>

namespace TmuxWindows {

void fill(std::vector<AgentSession>& sessions) {
    std::map<std::pair<QString, QString>, int> sharing;
    for (const AgentSession& s : sessions)
        if (s.tmux && s.cwd)
            ++sharing[{s.harness, *s.cwd}];
    // One question per tmux server; a window linked into several sessions names the first.
    std::map<std::pair<QString, QStringList>, QHash<QString, QString>> servers;
    for (AgentSession& s : sessions) {
        // With two sessions of one agent in /a and one in /b, only the two in /a go further; the
        // other keeps its tmuxWindow unchanged.
        if (!s.tmux || !s.cwd || sharing[{s.harness, *s.cwd}] < 2)
            continue;
        const auto key = std::make_pair(*s.tmux, s.tmuxSocket);
        auto server = servers.find(key);
        if (server == servers.end())
            server = servers
                         .emplace(key, SessionRestart::tmuxPanesByTty(
                                           s, QStringLiteral("#{session_name}:#{window_index}"), 2)
                                           .value_or(QHash<QString, QString>()))
                         .first;
        const auto window = server->second.constFind(s.tty);
        s.tmuxWindow =
            window == server->second.constEnd() ? std::nullopt : std::optional<QString>(*window);
    }
}

} // namespace TmuxWindows
