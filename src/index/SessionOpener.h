#pragma once

#include "index/IndexedSession.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/UserSeat.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

// Takes the user back into a past session: its page on the hosted agent service, a link its
// desktop app opens, the place where it still runs, or the agent's resume (or fork) command in a
// terminal the user sits at (UserSeat): a new window of the tmux attached from a terminal window
// of this display, else a terminal app showing a window here that takes scripts, else a new
// window of the default terminal. A session that runs, or may run, is never started again.
namespace SessionOpener {

// Where a resume script runs.
struct TerminalTarget {
    enum class Kind { app, tmux };
    Kind kind = Kind::app;
    // app: the terminal's executable (or application folder); tmux: the tmux executable.
    QString program;
    AgentSessionScanner::ReopenMethod method; // app only
    QStringList socket;                       // tmux only: "-L name" or "-S path"
    bool operator==(const TerminalTarget&) const = default;
};

// The platform's parts; tests replace them.
struct Hooks {
    std::function<void(const QUrl&)> openURL;
    // Whether an installed application handles links of the scheme.
    std::function<bool(const QString& scheme)> hasHandler;
    std::function<std::optional<TerminalTarget>()> terminal;
    // Runs the script there; throws when the terminal does not take it.
    std::function<QCoro::Task<void>(QString script, TerminalTarget target)> reopen;
    // Opens the script in the default terminal; throws when no terminal opens.
    std::function<QCoro::Task<void>(QString script)> openInTerminal;
    // This user's agent sessions running now; blocking.
    std::function<std::vector<AgentSession>()> running;
    // Whether the agent's own records say that some process has the session open now (a Codex
    // thread's writer lock), whichever client that is; blocking.
    std::function<bool(const IndexedSession&)> loaded;
    // Shows one where it runs; false when it cannot be reached. Blocking.
    std::function<bool(const AgentSession&)> bringForward;
};
Hooks& hooks();

// Main thread. Returns at once; a terminal launch finishes later on the main thread. Resuming a
// session that runs brings it forward instead (nothing starts where it cannot be reached).
void open(const IndexedSession& session, bool fork, bool inApp = false);

// What became of a running copy of the session: none, brought forward, running where it cannot
// be brought forward, or perhaps open in a session whose conversation is not settled (or in one
// this app is starting: ResumeClaims).
enum class Running { no, broughtForward, unreachable, mayRun };
struct Found {
    Running running = Running::no;
    // mayRun: where ("Pi in tmux (~/work)").
    QString where;
    Found(Running running = Running::no, QString where = {})
        : running(running), where(std::move(where)) {}
    bool operator==(const Found&) const = default;
};
// Blocking: the session, when it runs, brought forward where it runs.
Found bringForwardNow(const IndexedSession& session);
// The same on a blocking thread.
QCoro::Task<Found> bringForward(IndexedSession session);
// What the user is told of a session that runs where it cannot be brought forward.
QString unreachableNote(const IndexedSession& session);
// What the user is told of a session that may be open elsewhere; its resume line is copied.
QString mayRunNote(const IndexedSession& session, const QString& where);
// Whether the session's folder is given and gone: it then starts in the home folder.
bool folderGone(const IndexedSession& session);
// Whether it is also of an agent that resumes only in its own folder (Pi, which would offer to
// fork it into any other): it is then not resumed at all.
bool resumesOnlyInItsFolder(const IndexedSession& session);
QString goneFolderNote(const IndexedSession& session);
// The command line that opens it: in its folder, or in the home folder when that is gone.
QString commandLine(const IndexedSession& session, bool fork);
// The same as the terminal runs it: where the folder is gone, the window first says so.
QString terminalLine(const IndexedSession& session, bool fork);

// The desktop app's link for the session, when it applies and the app is installed.
std::optional<QUrl> desktopAppURL(const IndexedSession& session, bool asked);

// ---- This platform's parts ----

// What may hold a conversation: this user's agent sessions, and the agents the scan leaves out
// that write into our agent folders (UnlistedAgents), which nothing acts on.
std::vector<AgentSession> runningAgents(const QString& home, const Environment& environment);

// A desktop entry in the XDG data folders lists x-scheme-handler/<scheme>.
bool hasSchemeHandler(const QString& scheme);
// One running program of this user.
struct RunningProgram {
    qint32 pid = 0;
    double started = 0;
    QString executable;
    QStringList arguments;
    bool hasTerminal = false;
};
// This user's programs, oldest first.
std::vector<RunningProgram> runningPrograms();
// A tmux client that sits here (the user sits in tmux), else the oldest terminal app with a
// reopen method that shows a window here; none when neither runs.
std::optional<TerminalTarget> terminalFor(const std::vector<RunningProgram>& programs,
                                          const UserSeat::Table& table, const UserSeat::Here& here);
std::optional<TerminalTarget> scriptableTerminal();
QCoro::Task<void> reopen(QString script, TerminalTarget target);

} // namespace SessionOpener
