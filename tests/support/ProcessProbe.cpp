/*
 * Answers questions about processes from /proc, and signals them without hitting a stranger that
 * got the same id. The pid together with the start time in ticks identifies a process: started()
 * captures the pair, and the later checks read the start time again and compare. The look-ups by
 * marker build on both, scanning /proc once per call.
 */
#include "support/ProcessProbe.h"

#include "platform/PidFd.h"
#include "platform/ProcReader.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

namespace {

// Listed, and not a zombie waiting to be reaped (nor one on its way out of the list).
bool runs(const std::optional<ProcReader::Stat>& stat) {
    return stat && stat->state != 'Z' && stat->state != 'X';
}

} // namespace

bool alive(pid_t pid) {
    return runs(ProcReader::stat(pid));
}

std::optional<StartedProcess> started(pid_t pid) {
    const auto stat = ProcReader::stat(pid);
    if (!stat)
        return std::nullopt;
    return StartedProcess{stat->pid, stat->startTicks};
}

// Reads no /proc, so the process may have ended already; alive() or sendSignal() can then test the
// result against the present.
std::optional<StartedProcess> startedFromStat(const QByteArray& line) {
    const auto stat = ProcReader::parseStat(std::string_view(line.constData(), line.size()));
    if (!stat)
        return std::nullopt;
    return StartedProcess{stat->pid, stat->startTicks};
}

bool alive(const StartedProcess& process) {
    const auto stat = ProcReader::stat(process.pid);
    return runs(stat) && stat->startTicks == process.startTicks;
}

bool ignores(pid_t pid, int signal) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("SigIgn:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            // Signal n is bit n - 1 of the hexadecimal mask. For SIGTERM (15), a mask of 4000
            // shifted right by 14 leaves 1, so it is ignored.
            return ok && (mask >> (signal - 1) & 1) != 0;
        }
    return false;
}

bool sendSignal(const StartedProcess& process, int signal) {
    // The descriptor must be opened before the start time is read. The other way round, the
    // process could end between the two steps and the descriptor would hold its successor.
    const int descriptor = PidFd::open(process.pid);
    if (descriptor < 0)
        return false;
    // Once the descriptor holds the process, its id cannot pass on: checked now, it stays true.
    const auto stat = ProcReader::stat(process.pid);
    const bool same = stat && stat->startTicks == process.startTicks;
    const bool sent = same && PidFd::signal(descriptor, signal);
    ::close(descriptor);
    return sent;
}

std::vector<StartedProcess> startedWith(const QByteArray& marker) {
    std::vector<StartedProcess> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        // Skips the entries of /proc that are not processes, such as "self" and "sys".
        if (!number)
            continue;
        // The arguments are of the process seen before and after them only when both are one.
        const auto before = started(pid);
        // cmdline separates arguments with null bytes, so the marker has to equal a whole
        // argument; a part of one doesn't match.
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!before || !file.open(QIODevice::ReadOnly) ||
            !file.readAll().split('\0').contains(marker))
            continue;
        if (alive(*before))
            found.push_back(*before);
    }
    return found;
}

// Drops the start times, so use startedWith() when the processes are to be signalled or checked
// later.
std::vector<pid_t> processesWith(const QByteArray& marker) {
    std::vector<pid_t> found;
    for (const StartedProcess& process : startedWith(marker))
        found.push_back(process.pid);
    return found;
}
