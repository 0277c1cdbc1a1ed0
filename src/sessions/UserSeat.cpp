/*
 * Decides whether a process belongs to the user's present desktop by climbing its chain of parents
 * in a process snapshot until one of them owns a window. The caller takes the snapshot with
 * table() and the reference with here(), then asks sitsHere() about a pid. A reference from
 * login() has no window owners, so it suits underLogin(), while sitsHere() would answer false for
 * every pid.
 */
#include "sessions/UserSeat.h"

#include "sessions/ProcessFacts.h"
#include "sessions/WindowOwners.h"

#include <QDir>
#include <QSet>
#include <unistd.h>

namespace UserSeat {

namespace {

// A session unknown on either side is no mismatch, so a process without the variable passes.
bool otherSession(const Process& process, const Here& here) {
    return here.loginSession && process.loginSession && *process.loginSession != *here.loginSession;
}

} // namespace

Here here() {
    Here out = login();
    out.windowOwners = WindowOwners::normalWindowPids();
    return out;
}

Here login() {
    Here out;
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    if (!session.isEmpty())
        out.loginSession = session;
    out.home = QDir::homePath();
    return out;
}

Table table() {
    Table out;
    const quint32 me = ::geteuid();
    for (const AgentSessionScanner::Process& row : AgentSessionScanner::processTable())
        if (row.uid == me)
            out.insert(row.pid, process(row.pid, row.ppid));
    return out;
}

Process process(qint32 pid, qint32 ppid) {
    return {pid, ppid, AgentSessionScanner::startedValue(pid, QStringLiteral("XDG_SESSION_ID")),
            AgentSessionScanner::startedHome(pid)};
}

bool underLogin(const Process& process, const Here& here) {
    return !otherSession(process, here) &&
           (!process.home || AgentSessionScanner::sameFolder(*process.home, here.home));
}

bool sitsHere(qint32 pid, const Table& table, const Here& here) {
    const auto start = table.find(pid);
    // The home is compared for the starting process only; the ancestors are held to the session
    // alone.
    if (start == table.end() || !underLogin(*start, here))
        return false;
    // Parent links come from a snapshot, so they are not trusted to end: meeting a pid twice stops
    // the climb.
    QSet<qint32> visited;
    for (auto current = start; current != table.end() && current->pid > 1;
         current = table.find(current->parent)) {
        if (visited.contains(current->pid) || otherSession(*current, here))
            return false;
        visited.insert(current->pid);
        if (here.windowOwners.count(current->pid))
            return true;
    }
    return false;
}

} // namespace UserSeat
