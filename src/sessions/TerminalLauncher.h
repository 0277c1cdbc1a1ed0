#pragma once

#include "sessions/AgentSessionScanner.h"

#include <QString>
#include <chrono>
#include <qcorotask.h>
#include <stdexcept>

// Puts a shell script into a terminal: reopening a terminal app with it, or opening it in the
// user's default terminal. Scripts are files of their own in a private folder.
namespace TerminalLauncher {

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The program that opens a script in the default terminal (looked up on PATH).
QString& terminalProgram();

// The private folder for scripts: $XDG_RUNTIME_DIR/pelm-corvane-app when that is the user's own
// private folder, else a fresh folder made once per run with an unpredictable name. A folder that
// is not a real directory of this user with mode 0700 is refused. Throws Error.
QString scriptFolder();
// Writes the script to a new file (an upper-case UUID + ".command", created exclusively with
// mode 0700) and returns its path. Throws Error.
QString write(const QString& script);

// Opens the script in the terminal app (its executable, or an application folder) the way the
// method says; returns once the app accepted it. Throws Error.
QCoro::Task<void> reopen(QString script, QString app, AgentSessionScanner::ReopenMethod method);
// How long a terminal that cannot show its window may take to stop before it counts as open.
inline constexpr std::chrono::milliseconds settleTime{2000};

// Opens the script in the default terminal. Throws Error when the file cannot be written, the
// terminal cannot be started, or it stops with a failure within settleTime (a terminal that
// hands its window to a server of its own and ends well counts as open).
QCoro::Task<void> open(QString script);
// The same for one command line, wrapped so the window says when it has finished and stays
// until the user closes it.
QCoro::Task<void> openCommand(QString command);

} // namespace TerminalLauncher
