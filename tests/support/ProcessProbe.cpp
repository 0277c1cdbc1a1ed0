#include "support/ProcessProbe.h"

#include "platform/ProcReader.h"

#include <QDir>
#include <QFile>
#include <QString>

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

std::vector<pid_t> processesWith(const QByteArray& marker) {
    std::vector<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (file.open(QIODevice::ReadOnly) && file.readAll().split('\0').contains(marker) &&
            alive(pid))
            found.push_back(pid);
    }
    return found;
}
