#include "support/LeftoverHomes.h"

#include "platform/ChildProcess.h"
#include "platform/ProcReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <optional>
#include <unistd.h>

namespace {

const QString prefix = QStringLiteral("corvane-test-");

// The owner is the process id, its start time (a pid the kernel gave to another process since
// does not keep a dead test's home) and its pid name space: a container sharing /tmp sees its
// own pids, which say nothing here.
struct Owner {
    pid_t pid = 0;
    std::uint64_t startTicks = 0;
    QString space;
};

QString ownSpace() {
    const auto link = ProcReader::link(::getpid(), "ns/pid");
    static const QRegularExpression number(QStringLiteral("^pid:\\[(\\d+)\\]$"));
    const auto match = number.match(link.value_or(QString()));
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<Owner> ownerOf(const QString& name) {
    static const QRegularExpression words(
        QStringLiteral("^%1(\\d+)-(\\d+)-(\\d+)-\\w+$").arg(prefix));
    const auto match = words.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const Owner owner{match.captured(1).toInt(), match.captured(2).toULongLong(),
                      match.captured(3)};
    if (owner.pid <= 0)
        return std::nullopt;
    return owner;
}

bool gone(const Owner& owner, const QString& space) {
    if (owner.space != space)
        return false;
    const auto stat = ProcReader::stat(owner.pid);
    return !stat || stat->startTicks != owner.startTicks || stat->state == 'Z';
}

void endTmuxServers(const QString& home) {
    QDirIterator sockets(home + "/run", {"tmux-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (sockets.hasNext()) {
        const QDir folder(sockets.next());
        for (const QString& socket : folder.entryList(QDir::System | QDir::Files)) {
            ChildProcess::Spec spec;
            spec.program = "tmux";
            spec.arguments = {"-S", folder.filePath(socket), "kill-server"};
            spec.discardStderr = true;
            spec.keepOutput = false;
            spec.timeout = std::chrono::seconds(5);
            ChildProcess(std::move(spec)).run();
        }
    }
}

} // namespace

namespace LeftoverHomes {

QString ownTemplate(const QString& folder) {
    const auto self = ProcReader::stat(::getpid());
    const QString space = ownSpace();
    if (!self || space.isEmpty())
        return folder + "/" + prefix + "XXXXXX"; // kept for good rather than taken while in use
    return QStringLiteral("%1/%2%3-%4-%5-XXXXXX")
        .arg(folder, prefix)
        .arg(::getpid())
        .arg(self->startTicks)
        .arg(space);
}

void reap(const QString& folder) {
    const QString space = ownSpace();
    // A link of that name (anyone may make one in /tmp) would hand its target to the removal.
    const QFileInfoList homes = QDir(folder).entryInfoList(
        {prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& home : homes) {
        const auto owner = ownerOf(home.fileName());
        if (!owner || home.ownerId() != ::geteuid() || !gone(*owner, space))
            continue;
        endTmuxServers(home.filePath());
        QDir(home.filePath()).removeRecursively();
    }
}

} // namespace LeftoverHomes
