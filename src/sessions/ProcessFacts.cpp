/*
 * Gathers facts about processes, terminals and folders and returns them as plain values, with an
 * empty optional where a fact cannot be told. Table rows and single rows both go through
 * processOf(), so start times are computed alike. Queries by process id read afresh on each call,
 * so a process can end between two of them. The folder functions build on realPath(), which needs
 * the path to exist.
 */
#include "sessions/ProcessFacts.h"

#include "platform/ChildProcess.h"
#include "platform/ProcReader.h"
#include "sessions/AgentSessionScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace AgentSessionScanner {

// 0.8 seconds; active() blocks its caller for this long.
quint32 activeSampleInterval = 800000;

namespace {

// A session id is the process id and its start time: seconds since 1970, from the boot time
// read once per run so that they stay the same from one scan to the next.
Process processOf(const ProcReader::Stat& stat, double boot, long ticks) {
    Process p;
    p.pid = stat.pid;
    p.ppid = stat.parent;
    p.pgid = stat.group;
    p.tty = ProcReader::ttyPath(stat.ttyNumber);
    p.ttyNumber = stat.ttyNumber;
    p.tpgid = stat.foreground;
    // Start ticks count from boot: boot 1700000000 with 12345 ticks at 100 per second gives
    // 1700000123.45.
    p.started = boot + static_cast<double>(stat.startTicks) / static_cast<double>(ticks);
    return p;
}

} // namespace

Environment processEnvironment() {
    return ChildProcess::currentEnvironment();
}

std::optional<Process> parseStat(const QByteArray& text, double boot, long ticks) {
    const auto stat = ProcReader::parseStat(std::string_view(text.constData(), text.size()));
    if (!stat)
        return std::nullopt;
    return processOf(*stat, boot, ticks);
}

QHash<qint32, Process> processTable() {
    QHash<qint32, Process> table;
    const double boot = ProcReader::bootTime();
    const long ticks = ProcReader::clockTicks();
    for (pid_t pid : ProcReader::processes()) {
        const auto stat = ProcReader::stat(pid);
        const auto user = ProcReader::owner(pid);
        // A process that ended after the listing lacks one of the two and is skipped.
        if (!stat || !user)
            continue;
        Process row = processOf(*stat, boot, ticks);
        row.uid = *user;
        table.insert(row.pid, row);
    }
    return table;
}

// The uid stays at its default 0, which is also root's id, so ownership must be taken from
// processTable() instead.
std::optional<Process> processRow(qint32 pid) {
    const auto stat = ProcReader::stat(pid);
    if (!stat)
        return std::nullopt;
    return processOf(*stat, ProcReader::bootTime(), ProcReader::clockTicks());
}

std::optional<QString> executable(qint32 pid) {
    return ProcReader::link(pid, "exe");
}

std::optional<QStringList> arguments(qint32 pid) {
    auto data = ProcReader::file(pid, "cmdline");
    if (!data)
        return std::nullopt;
    return ProcReader::commandLine(*data);
}

std::optional<QString> startedValue(qint32 pid, const QString& name) {
    const auto data = ProcReader::file(pid, "environ");
    if (!data)
        return std::nullopt;
    // The "=" belongs to the prefix so that HOME does not match a longer name such as HOMEPAGE. An
    // entry with nothing after the "=" is passed over as if unset.
    const QString prefix = name + QLatin1Char('=');
    for (const QString& entry : ProcReader::commandLine(*data))
        if (entry.startsWith(prefix) && entry.size() > prefix.size())
            return entry.mid(prefix.size());
    return std::nullopt;
}

std::optional<QString> startedHome(qint32 pid) {
    return startedValue(pid, QStringLiteral("HOME"));
}

std::optional<QString> workingDirectory(qint32 pid) {
    auto path = ProcReader::link(pid, "cwd");
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> outerApp(const QString& path) {
    if (!path.contains(".app/Contents/"))
        return std::nullopt;
    // The first match is the outermost bundle: "/A.app/Contents/B.app/Contents/x" gives "A.app".
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        if (part.endsWith(".app"))
            return part;
    return std::nullopt;
}

std::optional<bool> ttyIsRaw(const QString& device) {
    // O_NOCTTY keeps the device from becoming this process's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting on a line that is not ready.
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios attributes;
    const bool read = ::tcgetattr(fd, &attributes) == 0;
    ::close(fd);
    if (!read)
        return std::nullopt;
    // Both flags must be off. A password prompt that only turns echo off still reads by line and
    // does not count as raw.
    return (attributes.c_lflag & (ICANON | ECHO)) == 0;
}

std::optional<bool> active(qint32 pid) {
    auto sample = [pid]() -> std::optional<quint64> {
        auto stat = ProcReader::stat(pid);
        return stat ? std::optional<quint64>(stat->processorTicks) : std::nullopt;
    };
    auto first = sample();
    if (!first)
        return std::nullopt;
    ::usleep(activeSampleInterval);
    auto second = sample();
    if (!second)
        return std::nullopt;
    // A lower second sample means the id now belongs to another process: it cannot be told.
    if (*second < *first)
        return std::nullopt;
    const double nanoseconds =
        static_cast<double>(*second - *first) * 1e9 / ProcReader::clockTicks();
    // At 100 ticks per second one tick is 10,000,000 ns, so a single tick between the samples is
    // enough; equal samples give false.
    return nanoseconds > 1'000'000;
}

bool hasExited(qint32 pid) {
    // Signal 0 only tests for existence. Other errors, such as a refused permission, mean the
    // process is there.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    auto stat = ProcReader::stat(pid);
    if (!stat)
        return true; // reaped since the signal check
    return stat->state == 'Z' || stat->state == 'X';
}

std::optional<QString> realPath(const QString& path) {
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return std::nullopt;
    return QFile::decodeName(buffer);
}

bool sameFolder(const QString& a, const QString& b) {
    // Comparing the text first lets folders that do not exist still match. After that both must
    // resolve, so two failed lookups do not count as equal.
    if (QDir::cleanPath(a) == QDir::cleanPath(b))
        return true;
    const auto realA = realPath(a), realB = realPath(b);
    return realA && realB && *realA == *realB;
}

std::optional<QString> folder(const std::optional<QString>& told,
                              const std::optional<QString>& current) {
    // The current folder is passed on as it is, without a check that it exists.
    if (!told)
        return current;
    QString expanded = *told;
    // Only the user's own home is expanded; "~name" is handled as a relative path.
    if (expanded == "~" || expanded.startsWith("~/"))
        expanded = QDir::homePath() + expanded.mid(1);
    QString path;
    if (expanded.startsWith('/'))
        path = expanded;
    else if (current)
        path = *current + "/" + expanded;
    else
        return std::nullopt;
    QStringList parts;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        if (part != ".")
            parts << part;
    // With "..", links must be resolved first, because the parent of a linked folder is that of
    // its target. Other paths keep their links as written: "./src" in "/home/a" gives
    // "/home/a/src", provided it exists.
    if (parts.contains(".."))
        return realPath(path);
    const QString joined = "/" + parts.join('/');
    if (!realPath(joined))
        return std::nullopt;
    return joined;
}

// True when the resolved folder may be spelled differently by the process itself: the told path
// holds "..", it did not resolve, or a link lies on the way.
bool toldFolderUncertain(const std::optional<QString>& told,
                         const std::optional<QString>& resolved) {
    if (!told)
        return false;
    if (told->split('/').contains(".."))
        return true;
    if (!resolved)
        return true;
    auto real = realPath(*resolved);
    if (!real)
        return true;
    return *real != *resolved;
}

bool onPath(const QString& command, const Environment& environment) {
    for (const QString& entry :
         EnvironmentValue::of(environment, "PATH").split(':', Qt::SkipEmptyParts)) {
        QFileInfo info(entry + "/" + command);
        // Folders usually carry the execute bit too, so isFile() is needed to rule them out.
        if (info.isFile() && info.isExecutable())
            return true;
    }
    return false;
}

} // namespace AgentSessionScanner
