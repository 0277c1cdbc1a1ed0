#include "support/LeftoverHomes.h"

#include "platform/ChildProcess.h"
#include "platform/ProcReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <chrono>
#include <optional>
#include <unistd.h>

namespace {

const QString prefix = QStringLiteral("corvane-test-");

struct Owner {
    pid_t pid = 0;
    std::uint64_t startTicks = 0;
};

// An owner is the process id and its start time: a pid the kernel gave to another process since
// does not keep a dead test's home.
std::optional<Owner> ownerOf(const QString& name) {
    const QStringList words = name.mid(prefix.size()).split('-');
    if (!name.startsWith(prefix) || words.size() != 3)
        return std::nullopt;
    bool pidRead = false;
    bool ticksRead = false;
    const Owner owner{words[0].toInt(&pidRead), words[1].toULongLong(&ticksRead)};
    if (!pidRead || !ticksRead || owner.pid <= 0)
        return std::nullopt;
    return owner;
}

bool alive(const Owner& owner) {
    const auto stat = ProcReader::stat(owner.pid);
    return stat && stat->startTicks == owner.startTicks && stat->state != 'Z';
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
    if (!self)
        return folder + "/" + prefix + "XXXXXX"; // kept for good rather than taken while in use
    return QStringLiteral("%1/%2%3-%4-XXXXXX")
        .arg(folder, prefix)
        .arg(::getpid())
        .arg(self->startTicks);
}

void reap(const QString& folder) {
    const QFileInfoList homes =
        QDir(folder).entryInfoList({prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& home : homes) {
        const auto owner = ownerOf(home.fileName());
        if (!owner || home.ownerId() != ::geteuid() || alive(*owner))
            continue;
        endTmuxServers(home.filePath());
        QDir(home.filePath()).removeRecursively();
    }
}

} // namespace LeftoverHomes
