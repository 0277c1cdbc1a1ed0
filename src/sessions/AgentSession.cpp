/*
 * Derives display texts and yes-or-no answers from the fields of one session, without changing it.
 * What a terminal can do and how the resume command is built come from AgentSessionScanner.
 * restartEffect() and resumesOnItsOwn() both test tmux first and the terminal after it, so a
 * change to how restarts work concerns both.
 */
#include "sessions/AgentSession.h"

#include "sessions/AgentSessionScanner.h"

#include <cmath>
#include <pwd.h>
#include <unistd.h>

// Process ids are reused, so the start second tells a new process from an earlier one with the
// same id. Process 812 started at 1700000000.9 gives "812@1700000000".
QString AgentSession::id() const {
    return QString::number(pid) + "@" + QString::number(static_cast<qint64>(std::trunc(started)));
}

QString AgentSession::displayName(const QString& harness) {
    static const QMap<QString, QString> names{{"claude-code", "Claude Code"},
                                              {"codex", "Codex"},
                                              {"opencode", "OpenCode"},
                                              {"pi", "Pi"},
                                              {"hermes", "Hermes"},
                                              {"vistrel", "Vistrel"},
                                              {"vistrel-legacy", "Vistrel (legacy)"}};
    // A harness without an entry is shown by its own id.
    return names.value(harness, harness);
}

QString AgentSession::resumeCommand() const {
    return AgentSessionScanner::resumeCommand(harness, resume, cwd, resumeModel, launchOptions,
                                              resumeOptions, program);
}

QString AgentSession::restartEffect() const {
    // tmux comes before any terminal test, since the pane is reached through tmux.
    if (tmux)
        return "Restart quits it and resumes it in the same tmux pane.";
    if (terminal && terminalBundle) {
        auto key = AgentSessionScanner::appKey(*terminalBundle);
        if (key && AgentSessionScanner::sameTabApps().contains(*key))
            return "Restart quits it and resumes it in the same " + *terminal + " tab.";
    }
    // Reached when the tab cannot be reused; a new window is the next choice, and copying the
    // command is the last.
    if (AgentSessionScanner::reopenMethod(*this))
        return "Restart quits it and resumes it in a new " + terminal.value_or("terminal") +
               " window.";
    return "Corvane can’t type into " + terminal.value_or("its terminal") +
           ": Restart leaves it running and copies its resume command. Open in New Window (right "
           "click) quits it and resumes it in a new terminal window.";
}

QString AgentSession::unknownStateHelp() const {
    if (launchUnknown)
        return "It was started with options Corvane can't repeat, so it won't quit it. Quit it, "
               "then start it again with them.";
    return "Corvane can't tell whether it's working, so it won't quit it. Quit it when it's done, "
           "then run " +
           resumeCommand() + " to continue.";
}

std::optional<QString> AgentSession::shortDirectory() const {
    const passwd* entry = getpwuid(getuid());
    // Without a password entry the home is empty, and shortPath() then leaves out the "~" step.
    return shortDirectory(entry && entry->pw_dir ? QString::fromLocal8Bit(entry->pw_dir)
                                                 : QString());
}

QString AgentSession::shortPath(QString path, const QString& home) {
    // Cuts 8 characters, not 9, so the second slash stays: "/private/tmp/a" becomes "/tmp/a".
    if (path.startsWith("/private/"))
        path = path.mid(8);
    // An empty home must be skipped: with it, every absolute path would start with home + "/" and
    // get a "~".
    if (!home.isEmpty()) {
        if (path == home)
            return QStringLiteral("~");
        // The added slash keeps "/home/abc" from being taken as a folder inside "/home/ab".
        if (path.startsWith(home + "/"))
            return "~" + path.mid(home.size());
    }
    return path;
}

std::optional<QString> AgentSession::shortDirectory(const QString& home) const {
    if (!cwd)
        return std::nullopt;
    return shortPath(*cwd, home);
}

bool AgentSession::resumesOnItsOwn() const {
    if (tmux)
        return true;
    if (!terminalBundle)
        return false;
    auto key = AgentSessionScanner::appKey(*terminalBundle);
    if (!key)
        return false;
    // Either way of restarting is enough: a new window or the same tab.
    return AgentSessionScanner::reopenMethods().contains(*key) ||
           AgentSessionScanner::sameTabApps().contains(*key);
}
