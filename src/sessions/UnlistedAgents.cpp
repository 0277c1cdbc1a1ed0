#include "sessions/UnlistedAgents.h"

#include "sessions/AgentRecognition.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/CodexThreads.h"
#include "sessions/PiSessions.h"
#include "sessions/ProcessFacts.h"
#include "sessions/SessionIDs.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace UnlistedAgents {

namespace {

using Identity = std::pair<dev_t, ino_t>;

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

// OpenCode's server, its web interface and its editor bridge: their clients open conversations
// of any folder they name, so one may hold any at all.
bool servesConversations(const AgentSessionScanner::Match& recognised) {
    static const QSet<QString> servers{QStringLiteral("subcommand serve"),
                                       QStringLiteral("subcommand web"),
                                       QStringLiteral("subcommand acp")};
    return recognised.harness == QStringLiteral("opencode") && recognised.headless &&
           servers.contains(*recognised.headless);
}

// A headless run that works on a conversation: a print or SDK run, Codex's exec, OpenCode's run
// or its servers. Not a subcommand that only sets up, nor Codex's app server, whose threads its
// writer lock tells of (CodexThreads).
bool writesAConversation(const AgentSessionScanner::Match& recognised) {
    static const QSet<QString> runs{QStringLiteral("subcommand exec"),
                                    QStringLiteral("subcommand e"),
                                    QStringLiteral("subcommand run")};
    const QString& headless = *recognised.headless;
    return headless.startsWith(QStringLiteral("print ")) || runs.contains(headless) ||
           servesConversations(recognised);
}

// What one holds, or may: the conversation its command line or its record names, else any of its
// folder; a server, or one from another home (its folder is in its own name space), any of its
// agent.
void holds(AgentSession& s, const AgentSessionScanner::Match& recognised, bool ourHome,
           const QString& home, const Environment& environment) {
    using namespace AgentSessionScanner;
    std::optional<QString> named = recognised.sessionArgument;
    if (!named && ourHome && s.harness == QStringLiteral("claude-code"))
        if (const auto record = SessionIDs::claude(s.pid, home, environment))
            named = record->id;
    if (named && !named->isEmpty()) {
        s.resume = AgentSession::Resume::fresh();
        s.mayHold = {*named};
        return;
    }
    s.resume = AgentSession::Resume::pick();
    if (ourHome && !servesConversations(recognised))
        s.cwd = folder(recognised.directory, workingDirectory(s.pid));
}

} // namespace

std::vector<AgentSession> find(const QString& home, const Environment& environment,
                               const std::vector<AgentSession>& listed) {
    using namespace AgentSessionScanner;
    const quint32 user = ::getuid();
    QSet<qint32> left;
    for (const AgentSession& s : listed)
        left.insert(s.pid);
    struct Row {
        Process process;
        Match match;
    };
    std::vector<Row> rows;
    for (const Process& row : processTable()) {
        if (row.uid != user || left.contains(row.pid))
            continue;
        const auto path = executable(row.pid);
        if (!path || terminalKey(*path))
            continue;
        if (auto recognised = match(*path, arguments(row.pid).value_or(QStringList()));
            recognised && (!recognised->headless || writesAConversation(*recognised)))
            rows.push_back({row, std::move(*recognised)});
    }
    // A script runtime that only starts the agent's native build is no agent of its own: its
    // child is (and is left out here when the scan lists it).
    QSet<qint32> wrappers;
    for (const Row& row : rows)
        if (!row.match.launcher)
            wrappers.insert(row.process.ppid);
    for (const AgentSession& s : listed)
        wrappers.insert(processRow(s.pid).value_or(Process()).ppid);

    std::vector<AgentSession> found;
    std::map<QString, std::vector<Identity>> folders; // ours, by agent: read once a look
    for (const Row& row : rows) {
        if (row.match.launcher && wrappers.contains(row.process.pid))
            continue;
        const qint32 pid = row.process.pid;
        const auto theirHome = startedHome(pid);
        if (!theirHome || !theirHome->startsWith(QLatin1Char('/')))
            continue;
        const QString theirs =
            agentFolder(row.match.harness, *theirHome, [pid](const QString& name) {
                return startedValue(pid, name).value_or(QString());
            });
        if (theirs.isEmpty())
            continue;
        const auto shared = identity(QStringLiteral("/proc/") + QString::number(pid) +
                                     QStringLiteral("/root") + theirs);
        if (!shared)
            continue;
        auto mine = folders.find(row.match.harness);
        if (mine == folders.end())
            mine = folders.emplace(row.match.harness, ours(row.match.harness, home, environment))
                       .first;
        if (std::find(mine->second.begin(), mine->second.end(), *shared) == mine->second.end())
            continue;
        AgentSession s;
        s.harness = row.match.harness;
        s.pid = pid;
        s.started = row.process.started;
        s.tty = row.process.tty.value_or(QString());
        const bool ourHome = sameFolder(*theirHome, home);
        if (!ourHome)
            s.otherHome = *theirHome;
        holds(s, row.match, ourHome, home, environment);
        found.push_back(std::move(s));
    }
    return found;
}

} // namespace UnlistedAgents
