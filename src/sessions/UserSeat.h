#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <set>

// Where the user sits: the windows of this app's X display, in its login session and under its
// home. A resume, or a tmux client switched to a pane, goes only to a terminal there, never to
// one of another display, seat or home of the same user.
namespace UserSeat {

struct Here {
    // The processes that show a normal window on this display.
    std::set<qint32> windowOwners;
    // XDG_SESSION_ID, where the login manager gives one.
    std::optional<QString> loginSession;
    QString home;
};
// This display, this process's login session and the user's home.
Here here();
// The same without the display's windows.
Here login();

struct Process {
    qint32 pid = 0;
    qint32 parent = 0;
    std::optional<QString> loginSession;
    std::optional<QString> home;
};
using Table = QHash<qint32, Process>;
// This user's processes.
Table table();
// One process with the login session and home it was started in.
Process process(qint32 pid, qint32 ppid);

// Whether the process runs in this login session (where both name one) and under this home.
bool underLogin(const Process& process, const Here& here);
// Whether the process sits here: it, or the terminal above it, shows a window on this display,
// and neither it nor that terminal belongs to another login session; it runs under this home.
bool sitsHere(qint32 pid, const Table& table, const Here& here);

} // namespace UserSeat
