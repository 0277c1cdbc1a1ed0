#pragma once

#include "platform/Environment.h"
#include "platform/ProcReader.h"
#include "sessions/AgentSession.h"
#include "sessions/AgentSessionScanner.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

// The hands-on steps of restarting one agent session: quit it, keep its tmux pane open while it
// is down, and start the same conversation again in the pane or in its terminal tab. Every
// operation blocks its thread; none may run on the main thread.
namespace SessionRestart {

// Where the outside tools are; settings, so other places and tests can point elsewhere.
struct Tools {
    QString osascript = QStringLiteral("/usr/bin/osascript");
    // The WezTerm command line; by default the "wezterm" beside the terminal's executable (or
    // inside its application folder).
    std::optional<QString> wezterm;
};
Tools& tools();

// Pauses, exposed so tests can shorten the waits they do not examine.
struct Timing {
    std::chrono::milliseconds probe{100};
    int stopProbes = 50;
    std::chrono::milliseconds beforeTmux{300};
    std::chrono::milliseconds stillRunning{2000};
};
Timing& timing();

const QSet<QString>& shellNames();
// Terminal app folder name to its script (the tty is item 1 of the arguments, the line item 2).
const std::map<QString, QString>& tabScripts();

std::optional<QString> run(const QString& executable, const QStringList& arguments,
                           double timeoutSeconds = 5);
bool stop(const AgentSession& session);
bool typeable(const QString& text);
// The panes of the session's tmux server by terminal device, each to what `format` tells of it
// (the first pane of a device wins); none when tmux does not answer.
std::optional<QHash<QString, QString>>
tmuxPanesByTty(const AgentSession& session, const QString& format, double timeoutSeconds = 5);
std::optional<QString> tmuxPane(const AgentSession& session);
std::optional<QString> tmuxSession(const AgentSession& session, const QString& pane);
std::optional<QString> holdTmuxPane(const AgentSession& session, const QString& pane);
void releaseTmuxPane(const AgentSession& session, const QString& pane,
                     const std::optional<QString>& own);
// How a start in a tmux pane or a terminal tab went. `keysPressed`: the shell had the terminal
// back, but the last key into the pane's tmux session (or into the terminal app) came later than
// `keysBefore` (lastKeyAt or tabKeyAt just before the agent was asked to quit, in an earlier
// second than the quit: pastSecond), so the shell's line may hold what the user typed; the line
// is not typed after it.
// `mayStart` is asked right before the agent is started or its line typed; when it says no,
// nothing starts and the answer is `failed`.
enum class Resumed { started, failed, keysPressed };
Resumed resumeInTmux(const AgentSession& session, const QString& pane,
                     const std::optional<QString>& tmuxSession, const std::optional<QString>& held,
                     const Environment& environment, qint64 keysBefore,
                     const std::function<bool()>& mayStart = {});
// The last second a key, a click or a focus change came from a client into a tmux session that
// shows the pane; keys that commands send do not count. None when tmux cannot tell.
std::optional<qint64> lastKeyAt(const AgentSession& session, const QString& pane);
// Key times come in whole seconds: after a key in `second`, a later one in that second could not
// be told from it. Waits until that second is over (a second at most).
void pastSecond(qint64 second);
// A terminal as the kernel knows it. Another pty name space (a container, a chroot with a devpts
// of its own) reuses the same numbers, so a terminal is its device on its devpts, or, where no
// stream of a process on it can be read, its number in the mount name space it was seen in.
struct Terminal {
    QString tty;
    quint64 number = 0;
    std::optional<ProcReader::TerminalFile> file;
    std::optional<QString> mountNamespace;
    bool operator==(const Terminal&) const = default;
};
// The terminal of a process; read before it quits.
Terminal terminalOf(qint32 pid);
// Whether the process (of this user) has that very terminal.
bool onTerminal(const AgentSessionScanner::Process& process, const Terminal& terminal);
// The terminal app's process the session's tab runs in: the nearest ancestor of `pid` that is a
// terminal app, when it is the one at `terminalBundle`.
std::optional<qint32> terminalApp(qint32 pid, const QString& terminalBundle);
// The last second a key or a click came into the terminal app whose process is `app`, where the
// app tells it: WezTerm, whose command line gives the idle time of each of its clients, the app's
// own windows among them; keys that its command line sends do not count. None elsewhere, or when
// it cannot tell.
std::optional<qint64> tabKeyAt(const AgentSession& session, qint32 app);
// `terminal`: the agent's, read before it quit; `app`: its terminal app's process (terminalApp).
// Where the app tells of keys (tabKeyAt), the line is typed only when none came after
// `keysBefore`, and never when it cannot tell.
Resumed resumeInTab(const AgentSession& session, const Terminal& terminal,
                    std::optional<qint32> app, qint64 keysBefore,
                    const std::function<bool()>& mayStart = {});
bool shellSettled(const Terminal& terminal, std::optional<qint32> shell,
                  const std::optional<QString>& terminalBundle);
bool shellWaiting(const Terminal& terminal, const QString& terminalBundle);
// The one process in the foreground of the terminal, when it is a waiting shell of this user.
// The foreground group is the one our processes on that very terminal (`onIt`, by default
// onTerminal) report; every member of that group is on it, whoever runs it.
std::optional<AgentSessionScanner::Process>
foregroundShell(const Terminal& terminal, const QHash<qint32, AgentSessionScanner::Process>& table,
                const std::function<bool(const AgentSessionScanner::Process&)>& onIt = {});
bool stillRunning(const QString& tmux, const QStringList& socket, const QString& pane);
// The shell command a tmux pane runs to resume: the login shell, interactive, with the line.
QString tmuxShellCommand(const QString& resumeLine);
// The WezTerm command line for a terminal found at `terminalBundle`.
QString wezTermTool(const QString& terminalBundle);

} // namespace SessionRestart
