/*
 * Looks through this user's processes for interactive agents that were started under another home
 * but use the same agent folder as ours. For each one, agentFolder() works out the folder from the
 * home and variables the process was started with, and identity() looks at it through that
 * process's root. ours() gives the identities of the folders we read, and a match on device and
 * inode yields a session that carries the other home.
 */
#include "sessions/OtherHomeAgents.h"

#include "sessions/AgentRecognition.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/CodexThreads.h"
#include "sessions/PiSessions.h"
#include "sessions/ProcessFacts.h"
#include "sessions/SessionIDs.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace OtherHomeAgents {

namespace {

using Identity = std::pair<dev_t, ino_t>;

// stat() follows links, so a linked folder has the identity of its target, and a bind mount keeps
// that of its source. A path that is missing or is not a folder has none.
std::optional<Identity> identity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

// Where an agent keeps its conversations under `home`, or where `moved` (the variable that
// moves them, when set) says; only absolute paths.
QString agentFolder(const QString& harness, const QString& home,
                    const std::function<QString(const QString&)>& value) {
    auto either = [&](const char* variable, const QString& plain) {
        const QString moved = value(QString::fromLatin1(variable));
        // A relative or empty value falls back to the default under `home`: the result is later
        // appended to a /proc path, which needs the leading slash.
        return moved.startsWith(QLatin1Char('/')) ? moved : home + plain;
    };
    if (harness == QStringLiteral("claude-code"))
        return either("CLAUDE_CONFIG_DIR", QStringLiteral("/.claude"));
    if (harness == QStringLiteral("codex"))
        return either("CODEX_HOME", QStringLiteral("/.codex"));
    if (harness == QStringLiteral("pi"))
        return either("PI_CODING_AGENT_DIR", QStringLiteral("/.pi/agent"));
    if (harness == QStringLiteral("opencode")) {
        const QString data = value(QStringLiteral("XDG_DATA_HOME"));
        return (data.startsWith(QLatin1Char('/')) ? data : home + QStringLiteral("/.local/share")) +
               QStringLiteral("/opencode");
    }
    // Empty stands for a harness whose folder is not known here; find() skips such a process.
    return {};
}

// Ours: each folder the scan reads the agent's records from.
std::vector<Identity> ours(const QString& harness, const QString& home,
                           const Environment& environment) {
    QStringList folders;
    if (harness == QStringLiteral("claude-code"))
        folders = SessionIDs::claudeFolders(home, environment);
    else if (harness == QStringLiteral("codex"))
        folders << SessionIDs::codexHome(home, environment);
    else if (harness == QStringLiteral("pi"))
        folders << SessionIDs::piHome(home, environment);
    else if (harness == QStringLiteral("opencode"))
        folders << QFileInfo(SessionIDs::openCodeDatabase(home)).absolutePath();
    std::vector<Identity> found;
    for (const QString& folder : folders)
        if (const auto id = identity(folder))
            found.push_back(*id);
    return found;
}

} // namespace

std::vector<AgentSession> find(const QString& home, const Environment& environment) {
    using namespace AgentSessionScanner;
    const quint32 user = ::getuid();
    std::vector<AgentSession> found;
    for (const Process& row : processTable()) {
        // From here the tests run from the process row to its executable, arguments and
        // environment, and each one that fails ends the work on that process.
        if (row.uid != user)
            continue;
        const auto path = executable(row.pid);
        if (!path || terminalKey(*path))
            continue;
        const auto recognised = match(*path, arguments(row.pid).value_or(QStringList()));
        if (!recognised || recognised->headless)
            continue;
        const auto theirHome = startedHome(row.pid);
        if (!theirHome || !theirHome->startsWith(QLatin1Char('/')))
            continue;
        // The lookup reads the variables the process was started with, not ours: its CODEX_HOME
        // may differ from the one in `environment`.
        const QString theirs =
            agentFolder(recognised->harness, *theirHome, [pid = row.pid](const QString& name) {
                return startedValue(pid, name).value_or(QString());
            });
        if (theirs.isEmpty())
            continue;
        // The scan's own: started under our home, and for Pi with its folder where ours is.
        if (sameFolder(*theirHome, home) &&
            (recognised->harness != QStringLiteral("pi") ||
             sameFolder(theirs, SessionIDs::piHome(home, environment))))
            continue;
        // The path has to be resolved as the process sees it, since a container may mount
        // something else at the same place. For pid 4321 and /home/dev/.claude this looks at
        // /proc/4321/root/home/dev/.claude.
        const auto shared = identity(QStringLiteral("/proc/") + QString::number(row.pid) +
                                     QStringLiteral("/root") + theirs);
        if (!shared)
            continue;
        const std::vector<Identity> mine = ours(recognised->harness, home, environment);
        if (std::find(mine.begin(), mine.end(), *shared) == mine.end())
            continue;
        AgentSession s;
        s.harness = recognised->harness;
        s.pid = row.pid;
        s.started = row.started;
        s.tty = row.tty.value_or(QString());
        // Marks the session as one from elsewhere, and holds the path as the process knows it,
        // which need not exist under our own root.
        s.otherHome = *theirHome;
        found.push_back(std::move(s));
    }
    return found;
}

} // namespace OtherHomeAgents
