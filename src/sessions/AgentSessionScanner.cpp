/*
 * Builds the list of agent sessions running in terminals from one reading of the process table.
 * scan() keeps this user's foreground processes that match() recognizes, climbs their parents to
 * find the terminal or tmux server, and then removes wrappers and agents started inside other
 * agents. What remains is sorted by start time, given its conversation by SessionIDs and its
 * window by TmuxWindows. The removal needs the complete candidate list, so it cannot be merged
 * into the first loop.
 */
#include "sessions/AgentSessionScanner.h"

#include "sessions/ResumeClaims.h"
#include "sessions/SessionIDs.h"
#include "sessions/TmuxWindows.h"

#include <QDir>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace AgentSessionScanner {

namespace {

// A process that passed the filters, with what the climb through its parents found. bundle is set
// for a terminal application and tmux for a tmux server, never both; when neither was found,
// terminal is unset as well.
struct Candidate {
    Process process;
    Match match;
    std::optional<QString> terminal;
    std::optional<QString> tmux;
    QStringList tmuxSocket;
    std::optional<QString> bundle;
};

// A tmux server is only trusted to run restart commands when it is ours: it runs as this user
// and its program cannot have been swapped by someone else.
bool ownTmux(const Process& server, const QString& path, quint32 user) {
    if (server.uid != user)
        return false;
    // stat follows links, so the owner and mode tested are those of the program file itself.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_uid != 0 && info.st_uid != user)
        return false;
    // A write bit for group or others is enough to refuse: mode 0755 passes, 0775 does not.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

// Maps a terminal key to the name shown. Several keys may share a name, as the two for iTerm2 do.
const QMap<QString, QString>& terminalApps() {
    static const QMap<QString, QString> table{
        {"Ghostty.app", "Ghostty"},
        {"Terminal.app", "Terminal"},
        {"iTerm.app", "iTerm2"},
        {"iTerm2.app", "iTerm2"},
        {"Visual Studio Code.app", "VS Code"},
        {"Visual Studio Code - Insiders.app", "VS Code Insiders"},
        {"WezTerm.app", "WezTerm"},
        {"Alacritty.app", "Alacritty"},
        {"kitty.app", "kitty"},
        {"Warp.app", "Warp"},
        {"Zed.app", "Zed"},
        {"Hyper.app", "Hyper"},
        {"Tabby.app", "Tabby"},
        {"Rio.app", "Rio"},
        {"Cursor.app", "Cursor"},
        {"Windsurf.app", "Windsurf"},
        // Terminals of this platform that have no counterpart above.
        {"gnome-terminal", "GNOME Terminal"},
        {"konsole", "Konsole"},
        {"xterm", "xterm"},
        {"xfce4-terminal", "Xfce Terminal"},
        {"tilix", "Tilix"},
        {"foot", "foot"},
    };
    return table;
}

// Maps an executable's file name to a key of terminalApps(). Each value must exist there, because
// scan() looks the name up by this key and would otherwise get an empty one.
const QMap<QString, QString>& linuxTerminals() {
    static const QMap<QString, QString> table{
        {"ghostty", "Ghostty.app"},
        {"code", "Visual Studio Code.app"},
        {"code-insiders", "Visual Studio Code - Insiders.app"},
        {"wezterm-gui", "WezTerm.app"},
        {"alacritty", "Alacritty.app"},
        {"kitty", "kitty.app"},
        {"warp-terminal", "Warp.app"},
        {"zed", "Zed.app"},
        {"zed-editor", "Zed.app"},
        {"zeditor", "Zed.app"},
        {"hyper", "Hyper.app"},
        {"tabby", "Tabby.app"},
        {"rio", "Rio.app"},
        {"cursor", "Cursor.app"},
        {"windsurf", "Windsurf.app"},
        {"gnome-terminal-server", "gnome-terminal"},
        {"konsole", "konsole"},
        {"xterm", "xterm"},
        {"xfce4-terminal", "xfce4-terminal"},
        {"tilix", "tilix"},
        {"foot", "foot"},
    };
    return table;
}

std::optional<QString> terminalKey(const QString& executablePath) {
    // A known application folder in the path wins over the file name. Otherwise the file name
    // decides: "/usr/bin/code" gives "Visual Studio Code.app".
    if (auto app = outerApp(executablePath); app && terminalApps().contains(*app))
        return app;
    auto found = linuxTerminals().find(lastComponent(executablePath));
    if (found == linuxTerminals().end())
        return std::nullopt;
    return *found;
}

std::optional<QString> appKey(const QString& terminalBundle) {
    // A folder ending in ".app" gives its own name even when terminalApps() does not list it, so
    // callers must look the key up and not assume an entry.
    if (terminalBundle.endsWith(".app"))
        return lastComponent(terminalBundle);
    return terminalKey(terminalBundle);
}

// Gives the socket option of a tmux command line as two words, or an empty list when there is
// none. "-Lwork" becomes "-L", "work", and a later option replaces an earlier one. Reading stops
// at the first word without a dash, so the flags of a tmux command after it are not looked at.
QStringList tmuxSocket(const QStringList& argv) {
    QStringList option;
    for (int i = 1; i < argv.size() && argv[i].startsWith('-'); ++i) {
        const QString& word = argv[i];
        if (word == "-L" || word == "-S") {
            if (i + 1 < argv.size()) {
                option = {word, argv[i + 1]};
                ++i;
            }
        } else if (word.size() >= 3 && (word.startsWith("-L") || word.startsWith("-S"))) {
            option = {word.left(2), word.mid(2)};
        }
    }
    return option;
}

std::vector<AgentSession> scan(bool fresh) {
    return scan(QDir::homePath(), processEnvironment(), fresh);
}

std::vector<AgentSession> scan(const QString& home, const Environment& environment, bool fresh) {
    // All parent climbs use this one snapshot. A process may end while the scan runs, so the later
    // reads by process id fall back to an empty value.
    const QHash<qint32, Process> table = processTable();
    const quint32 user = ::getuid();
    QHash<qint32, QString> paths;
    // Looks up each path once and stores a failed lookup as an empty string. The returned
    // reference points into the hash, and a later insert may move its entries, so use it only
    // until the next call.
    auto pathOf = [&paths](qint32 pid) -> const QString& {
        auto found = paths.find(pid);
        if (found == paths.end())
            found = paths.insert(pid, executable(pid).value_or(QString()));
        return *found;
    };

    std::vector<Candidate> candidates;
    for (const Process& row : table) {
        // A process group equal to the terminal's foreground group is the one in front. Suspended
        // and background agents are left out here.
        if (row.uid != user || !row.tty || row.pgid != row.tpgid)
            continue;
        const QString& path = pathOf(row.pid);
        // An unreadable path cannot be matched, and a terminal application is not an agent itself.
        if (path.isEmpty() || terminalKey(path))
            continue;
        auto found = match(path, arguments(row.pid).value_or(QStringList()));
        if (!found || found->headless)
            continue;
        // An interactive agent reads single keys, which needs raw mode; a terminal reported as not
        // raw is not showing one.
        if (ttyIsRaw(*row.tty) == false)
            continue;
        // Started under another home (same user), an agent keeps its transcripts and records
        // there, where this app never looks: not a session of ours to list or restart.
        if (const auto theirs = startedHome(row.pid); theirs && !sameFolder(*theirs, home))
            continue;
        // So does a Pi told by its environment to keep them in another folder than ours.
        if (found->harness == QStringLiteral("pi") &&
            !sameFolder(startedValue(row.pid, QStringLiteral("PI_CODING_AGENT_DIR"))
                            .value_or(home + QStringLiteral("/.pi/agent")),
                        SessionIDs::piHome(home, environment)))
            continue;

        Candidate candidate{row, *found, {}, {}, {}, {}};
        QSet<qint32> visited;
        qint32 current = row.ppid;
        // Climbs to the nearest terminal or accepted tmux server and stops at process 1 or at a
        // parent missing from the table. visited ends the climb should the parent ids form a loop.
        // An agent for which nothing is found stays a candidate.
        while (current > 1) {
            if (visited.contains(current))
                break;
            auto ancestor = table.find(current);
            if (ancestor == table.end())
                break;
            visited.insert(current);
            const QString& ancestorPath = pathOf(current);
            if (auto key = terminalKey(ancestorPath)) {
                candidate.terminal = terminalApps().value(*key);
                // Tells a key taken from the application folder from one taken from the file name.
                // For "/Applications/kitty.app/Contents/MacOS/kitty" the marker is "/kitty.app/"
                // and the bundle becomes "/Applications/kitty.app". In the other case the
                // executable path itself is stored, which appKey() also accepts.
                if (outerApp(ancestorPath) == key) {
                    const QString marker = "/" + *key + "/";
                    candidate.bundle = ancestorPath.left(ancestorPath.indexOf(marker)) + "/" + *key;
                } else {
                    candidate.bundle = ancestorPath;
                }
                break;
            }
            // A tmux that fails ownTmux() is passed over like any other parent, and the climb goes
            // on above it.
            if (lastComponent(ancestorPath) == "tmux" && ownTmux(*ancestor, ancestorPath, user)) {
                candidate.terminal = "tmux";
                candidate.tmux = ancestorPath;
                candidate.tmuxSocket = tmuxSocket(arguments(current).value_or(QStringList()));
                break;
            }
            current = ancestor->ppid;
        }
        candidates.push_back(std::move(candidate));
    }

    // The map points into candidates, so nothing may be added to or removed from that vector from
    // here on.
    QHash<qint32, const Candidate*> byPid;
    for (const Candidate& candidate : candidates)
        byPid.insert(candidate.process.pid, &candidate);

    // A script runtime that only starts the agent's native build (the npm wrapper of Codex,
    // node running .bin/codex) is no session of its own: its child on the same terminal is.
    auto wrapperOf = [&byPid](const Candidate& candidate) -> const Candidate* {
        // Looks at the direct parent only; value() gives a null pointer when that parent is no
        // candidate.
        const Candidate* parent = byPid.value(candidate.process.ppid);
        if (parent && parent->match.launcher && !candidate.match.launcher &&
            parent->match.harness == candidate.match.harness &&
            parent->process.tty == candidate.process.tty)
            return parent;
        return nullptr;
    };
    // This set must be complete before the next loop, which uses it both to skip wrappers and to
    // ignore them as outer agents.
    QSet<qint32> wrappers;
    for (const Candidate& candidate : candidates)
        if (const Candidate* wrapper = wrapperOf(candidate))
            wrappers.insert(wrapper->process.pid);

    std::vector<std::pair<AgentSession, Match>> pairs;
    for (const Candidate& candidate : candidates) {
        if (wrappers.contains(candidate.process.pid))
            continue;
        // An agent started by another agent on the same terminal belongs to the outer one and is
        // not listed. Wrappers are exempt, or an agent behind one would count as nested in its own
        // wrapper. A parent agent on a different terminal does not hide it.
        bool nested = false;
        QSet<qint32> visited;
        qint32 current = candidate.process.ppid;
        while (current > 1 && !visited.contains(current)) {
            auto ancestor = table.find(current);
            if (ancestor == table.end())
                break;
            visited.insert(current);
            if (auto outer = byPid.value(current); outer && !wrappers.contains(current) &&
                                                   outer->process.tty == candidate.process.tty) {
                nested = true;
                break;
            }
            current = ancestor->ppid;
        }
        if (nested)
            continue;

        AgentSession session;
        session.harness = candidate.match.harness;
        session.pid = candidate.process.pid;
        session.started = candidate.process.started;
        session.tty = *candidate.process.tty;
        session.cwd = folder(candidate.match.directory, workingDirectory(candidate.process.pid));
        session.terminal = candidate.terminal;
        session.tmux = candidate.tmux;
        session.tmuxSocket = candidate.tmuxSocket;
        session.terminalBundle = candidate.bundle;
        session.launchOptions = candidate.match.launchOptions;
        session.resumeOptions = candidate.match.resumeOptions;
        // Started through a wrapper, the agent is started again the same way.
        const Candidate* wrapper = wrapperOf(candidate);
        const std::optional<QStringList>& started =
            wrapper ? wrapper->match.program : candidate.match.program;
        if (started) {
            const QString plain = commands().value(session.harness, session.harness);
            // The full program is stored only when the plain command is not on the search path;
            // otherwise program stays unset.
            if (!onPath(plain, environment))
                session.program = started;
        }
        pairs.emplace_back(std::move(session), candidate.match);
    }
    // Puts the oldest session first, and the resolving step below receives them in that order.
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return a.first.started < b.first.started;
    });
    // The Match goes along because fields such as sessionArgument, continuing and launchUnknown
    // were not copied into the session above.
    std::vector<AgentSession> sessions = SessionIDs::resolve(pairs, home, environment, fresh);
    TmuxWindows::fill(sessions);
    // An agent this app started for a conversation shows now: its claim has done its work.
    for (const AgentSession& s : sessions) {
        if (s.resume.isSession())
            ResumeClaims::settled(s.harness, s.resume.id);
        for (const QString& id : s.mayHold)
            ResumeClaims::settled(s.harness, id);
    }
    return sessions;
}

} // namespace AgentSessionScanner
