#pragma once

#include "platform/Environment.h"
#include "sessions/AgentSession.h"
#include "sessions/AgentSessionScanner.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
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
std::optional<QString> tmuxPane(const AgentSession& session);
std::optional<QString> tmuxSession(const AgentSession& session, const QString& pane);
std::optional<QString> holdTmuxPane(const AgentSession& session, const QString& pane);
void releaseTmuxPane(const AgentSession& session, const QString& pane,
                     const std::optional<QString>& own);
bool resumeInTmux(const AgentSession& session, const QString& pane,
                  const std::optional<QString>& tmuxSession, const std::optional<QString>& held,
                  const Environment& environment);
bool resumeInTab(const AgentSession& session);
bool shellSettled(const QString& tty, std::optional<qint32> shell,
                  const std::optional<QString>& terminalBundle);
bool shellWaiting(const QString& tty, const QString& terminalBundle);
std::optional<AgentSessionScanner::Process>
foregroundShell(const QString& tty, const QHash<qint32, AgentSessionScanner::Process>& table);
bool stillRunning(const QString& tmux, const QStringList& socket, const QString& pane);
// The shell command a tmux pane runs to resume: the login shell, interactive, with the line.
QString tmuxShellCommand(const QString& resumeLine);
// The WezTerm command line for a terminal found at `terminalBundle`.
QString wezTermTool(const QString& terminalBundle);

} // namespace SessionRestart
