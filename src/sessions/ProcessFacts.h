#pragma once

#include "platform/Environment.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// What the process table (/proc) tells of a process: its row, command line, folders, terminal
// and whether it is still working.
namespace AgentSessionScanner {

// This process's environment as a map.
Environment processEnvironment();

struct Process {
    qint32 pid = 0;
    qint32 ppid = 0;
    qint32 pgid = 0;
    qint32 tpgid = 0;
    quint32 uid = 0; // effective user id
    std::optional<QString> tty;
    quint64 ttyNumber = 0; // the kernel's number of tty: the same in every pty name space
    double started = 0;    // seconds since 1970

    bool operator==(const Process&) const = default;
};

// Pause between the two processor-time samples of active(), in microseconds.
extern quint32 activeSampleInterval;

QHash<qint32, Process> processTable();
// The row of the process under the id now (its owner left out); none when there is none.
std::optional<Process> processRow(qint32 pid);
std::optional<QString> executable(qint32 pid);
std::optional<QStringList> arguments(qint32 pid);
std::optional<QString> workingDirectory(qint32 pid);
// The HOME the process was started with; none when it is unset or cannot be read.
std::optional<QString> startedHome(qint32 pid);
// A variable of the environment the process was started with; none when unset or unreadable.
std::optional<QString> startedValue(qint32 pid, const QString& name);
std::optional<QString> outerApp(const QString& path);
std::optional<bool> ttyIsRaw(const QString& device);
std::optional<bool> active(qint32 pid);
// Whether the process has ended: gone, or exited and not yet reaped by its parent (a zombie
// answers signals as if it were alive).
bool hasExited(qint32 pid);
std::optional<QString> folder(const std::optional<QString>& told,
                              const std::optional<QString>& current);
std::optional<QString> realPath(const QString& path);
// The same folder, as written or once links are resolved.
bool sameFolder(const QString& a, const QString& b);
bool toldFolderUncertain(const std::optional<QString>& told,
                         const std::optional<QString>& resolved);
bool onPath(const QString& command, const Environment& environment);

// One row of the table from a line of /proc/<pid>/stat (read by platform/ProcReader); `boot` is
// the boot time in seconds since 1970, `ticks` the clock ticks per second.
std::optional<Process> parseStat(const QByteArray& text, double boot, long ticks);

} // namespace AgentSessionScanner
