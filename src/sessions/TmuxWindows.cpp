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
    std::map<std::pair<QString, QStringList>, QHash<QString, QString>> servers;
    for (AgentSession& s : sessions) {
        if (!s.tmux || !s.cwd || sharing[{s.harness, *s.cwd}] < 2)
            continue;
        const auto key = std::make_pair(*s.tmux, s.tmuxSocket);
        auto server = servers.find(key);
        if (server == servers.end()) {
            QHash<QString, QString> windows;
            // A window linked into several sessions is listed once for each: the first names it.
            const auto listing = SessionRestart::run(
                *s.tmux,
                s.tmuxSocket + QStringList{"list-panes", "-a", "-F",
                                           "#{pane_tty} #{session_name}:#{window_index}"},
                2);
            for (const QString& line : listing.value_or(QString()).split(QLatin1Char('\n'))) {
                const qsizetype space = line.indexOf(QLatin1Char(' '));
                if (space > 0 && !windows.contains(line.left(space)))
                    windows.insert(line.left(space), line.mid(space + 1));
            }
            server = servers.emplace(key, std::move(windows)).first;
        }
        const auto window = server->second.constFind(s.tty);
        s.tmuxWindow =
            window == server->second.constEnd() ? std::nullopt : std::optional<QString>(*window);
    }
}

} // namespace TmuxWindows
