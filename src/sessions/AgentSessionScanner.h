#pragma once

#include "platform/Environment.h"
#include "sessions/AgentSession.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Finding running coding-agent sessions: the process table (from /proc), agent
// recognition, the scan, and the resume lines written back for them.
namespace AgentSessionScanner {

// This process's environment as a map.
Environment processEnvironment();

// ---- Process table and process facts ----

struct Process {
    qint32 pid = 0;
    qint32 ppid = 0;
    qint32 pgid = 0;
    qint32 tpgid = 0;
    quint32 uid = 0; // effective user id
    std::optional<QString> tty;
    double started = 0; // seconds since 1970

    bool operator==(const Process&) const = default;
};

// Pause between the two processor-time samples of active(), in microseconds.
extern quint32 activeSampleInterval;

QHash<qint32, Process> processTable();
std::optional<QString> executable(qint32 pid);
std::optional<QStringList> arguments(qint32 pid);
std::optional<QString> workingDirectory(qint32 pid);
// The HOME the process was started with; none when it is unset or cannot be read.
std::optional<QString> startedHome(qint32 pid);
std::optional<QString> outerApp(const QString& path);
std::optional<bool> ttyIsRaw(const QString& device);
std::optional<bool> active(qint32 pid);
// Whether the process has ended: gone, or exited and not yet reaped by its parent (a zombie
// answers signals as if it were alive).
bool hasExited(qint32 pid);
std::optional<QString> folder(const std::optional<QString>& told,
                              const std::optional<QString>& current);
std::optional<QString> realPath(const QString& path);
bool toldFolderUncertain(const std::optional<QString>& told,
                         const std::optional<QString>& resolved);
bool onPath(const QString& command, const Environment& environment);
// The file name at the end of a path (the whole text when it holds no "/").
QString lastComponent(const QString& path);

// One row of the table from a line of /proc/<pid>/stat (read by platform/ProcReader); `boot` is
// the boot time in seconds since 1970, `ticks` the clock ticks per second.
std::optional<Process> parseStat(const QByteArray& text, double boot, long ticks);

// ---- Agent recognition ----

struct Match {
    QString harness;
    bool launcher = false;
    std::optional<QString> headless;
    std::optional<QString> sessionArgument;
    bool continuing = false;
    bool pinsModel = false;
    QStringList launchOptions;
    QStringList resumeOptions;
    std::optional<QString> directory;
    bool workspaceUnknown = false;
    bool launchUnknown = false;
    std::optional<QStringList> program;

    bool operator==(const Match&) const = default;
};

const QSet<QString>& scriptRuntimes();
// Harness id to the agent's plain command name.
const QMap<QString, QString>& commands();
const QSet<QString>& codexResumeValueFlags();

std::optional<Match> match(const QString& executable, const QStringList& argv);
std::optional<QString> valueOf(const QSet<QString>& names, const QStringList& arguments);
std::optional<QString> firstPositional(const QStringList& arguments,
                                       const QSet<QString>& valueFlags);
QStringList splitJoined(const QStringList& arguments, const QSet<QString>& valueFlags);
std::optional<QStringList> invokedProgram(const QString& executable, const QStringList& argv,
                                          bool runtime);
std::optional<QStringList> claudeLaunchOptions(const QStringList& arguments);
std::pair<QStringList, QStringList> codexLaunchOptions(const QStringList& arguments,
                                                       bool reopening);

// ---- Terminals ----

// Application folder name (the key used by the reopen and same-tab tables) to the name shown.
const QMap<QString, QString>& terminalApps();
// This platform's terminals: executable file name to the key of terminalApps.
const QMap<QString, QString>& linuxTerminals();
// The terminalApps key of an executable path: the enclosing ".app" folder when it is in the
// table, else the Linux terminal of its file name; none for anything else.
std::optional<QString> terminalKey(const QString& executablePath);
// The terminalApps key of a session's terminalBundle (a ".app" folder or an executable path).
std::optional<QString> appKey(const QString& terminalBundle);
QStringList tmuxSocket(const QStringList& argv);

// ---- Scan ----

std::vector<AgentSession> scan(const QString& home, const Environment& environment,
                               bool fresh = true);
std::vector<AgentSession> scan(bool fresh = true);

// ---- Resume lines and reopen methods ----

struct ReopenMethod {
    enum class Kind { Arguments, Tool, OpenScript };
    Kind kind = Kind::OpenScript;
    QString tool; // Tool: path inside the application
    QStringList arguments;
    bool operator==(const ReopenMethod&) const = default;
};

// The word as a POSIX shell must see it.
QString quoted(const QString& word);
// Whether a session id may be written into a resume line: no leading "-" and only
// [A-Za-z0-9._:+@-] after a letter, digit or "_"; anything else is resumed through the agent's
// picker instead.
bool isSafeSessionID(const QString& id);
QString resumeCommand(const QString& harness, const AgentSession::Resume& resume,
                      const std::optional<QString>& cwd, const std::optional<QString>& model,
                      const QStringList& options, const QStringList& resumeOptions,
                      const std::optional<QStringList>& program);
// The user's login shell from the password database, else /bin/sh.
QString loginShell();
// A script that runs the line in an interactive login shell and then stays in one.
QString restartScript(const QString& line);
QString restartScript(const QString& line, const QString& shell);
const QMap<QString, ReopenMethod>& reopenMethods();
const QSet<QString>& sameTabApps();
std::optional<ReopenMethod> reopenMethod(const AgentSession& session);

// ---- Pi transcripts ----

// The transcript folder name of a working folder: "-", the path with "/" as "-", then "--".
QString piFolder(const QString& workingFolder);
// The start time (seconds since 1970) and session id of a transcript file name.
std::optional<std::pair<double, QString>> piStart(const QString& fileName);
// Transcript name times: "yyyy-MM-dd'T'HH-mm-ss-SSS'Z'" in UTC.
QString piDateText(double seconds);
std::optional<double> piDate(const QString& text);

} // namespace AgentSessionScanner
