/*
 * Brings the window that displays a running agent session to the front. A session outside tmux is
 * reached by climbing from its process through the parents until one owns a normal window. A
 * session in tmux is first shown in one of the server's clients, and the climb then starts from
 * that client's process. tmux is asked through SessionRestart::run, and an answer that fails to
 * come ends the attempt with false.
 */
#include "sessions/SessionFocus.h"

#include "sessions/AgentSessionScanner.h"
#include "sessions/SessionRestart.h"
#include "sessions/UserSeat.h"
#include "sessions/WindowOwners.h"

#include <QSet>

namespace SessionFocus {

namespace {

std::optional<QString> tmux(const AgentSession& session, const QStringList& words) {
    return SessionRestart::run(*session.tmux, session.tmuxSocket + words);
}

struct Client {
    qint64 activity = -1;
    qint32 pid = 0;
    QString name;
};

// The client of the server the user touched last among those attached from a terminal window of
// this display and login session; none when nobody sits at one.
std::optional<Client> latestClient(const AgentSession& session) {
    const auto listing =
        tmux(session, {"list-clients", "-F", "#{client_activity} #{client_pid} #{client_name}"});
    if (!listing)
        return std::nullopt;
    const UserSeat::Here here = UserSeat::here();
    const UserSeat::Table table = UserSeat::table();
    std::optional<Client> latest;
    for (const QString& line : listing->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() < 3)
            continue;
        // What follows the second space is joined again, so a client name that holds spaces stays
        // whole. On equal activity the client listed first is kept.
        Client client{words[0].toLongLong(), words[1].toInt(), words.mid(2).join(' ')};
        if (!client.name.isEmpty() && UserSeat::sitsHere(client.pid, table, here) &&
            (!latest || client.activity > latest->activity))
            latest = client;
    }
    return latest;
}

bool inTmux(const AgentSession& session) {
    const auto pane = SessionRestart::tmuxPane(session);
    if (!pane)
        return false;
    // A failed query turns into an empty string, which splits into one empty word, so the size
    // check below covers it too.
    const QStringList ids =
        tmux(session, {"display-message", "-p", "-t", *pane, "#{session_id} #{window_id}"})
            .value_or(QString())
            .trimmed()
            .split(QLatin1Char(' '));
    const auto client = latestClient(session);
    if (ids.size() != 2 || !client)
        return false;
    // The window and pane first, so the client lands on the pane itself.
    if (!tmux(session, {"select-window", "-t", ids[1]}) ||
        !tmux(session, {"select-pane", "-t", *pane}) ||
        !tmux(session, {"switch-client", "-c", client->name, "-t", ids[0]}))
        return false;
    raiseWindowOf(client->pid);
    return true;
}

} // namespace

bool raiseWindowOf(qint32 pid) {
    const auto table = AgentSessionScanner::processTable();
    const std::set<qint32> owners = WindowOwners::normalWindowPids();
    QSet<qint32> visited;
    qint32 current = pid;
    // Ids of 1 and below end the climb, and `visited` ends it should the parent links form a loop.
    while (current > 1 && !visited.contains(current)) {
        visited.insert(current);
        if (owners.count(current))
            return WindowOwners::activate(current);
        const auto row = table.find(current);
        if (row == table.end())
            return false;
        current = row->ppid;
    }
    return false;
}

bool bringForward(const AgentSession& session) {
    if (session.tmux)
        return inTmux(session);
    return raiseWindowOf(session.pid);
}

} // namespace SessionFocus
