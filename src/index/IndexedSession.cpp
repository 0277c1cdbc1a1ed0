/*
 * Answers what can be done with a stored session and builds the shell line that reopens or forks
 * it. The checks rest on the harness name, on the id being fit for a command line, and on whether
 * the installed page function knows the session. That function is shared by all sessions under one
 * lock.
 */
#include "index/IndexedSession.h"

#include "sessions/AgentSession.h"
#include "sessions/AgentSessionScanner.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace {

// Held while the installed function runs, and not recursive: that function must not call webURL,
// isWeb or setWebPages.
std::mutex pagesLock;
IndexedSession::WebPages& pages() {
    static IndexedSession::WebPages installed;
    return installed;
}

} // namespace

std::optional<QString> IndexedSession::shortDirectory() const {
    return shortDirectory(QDir::homePath());
}

std::optional<QString> IndexedSession::shortDirectory(const QString& home) const {
    if (!cwd || cwd->isEmpty())
        return std::nullopt;
    return AgentSession::shortPath(*cwd, home);
}

std::optional<QString> IndexedSession::folderName() const {
    if (!cwd || cwd->isEmpty())
        return std::nullopt;
    return QFileInfo(*cwd).fileName();
}

bool IndexedSession::canResume() const {
    return isWeb() || AgentSessionScanner::isSafeSessionID(sessionID);
}

bool IndexedSession::canFork() const {
    return (harness == "claude-code" || harness == "codex" || harness == "pi") &&
           AgentSessionScanner::isSafeSessionID(sessionID);
}

std::optional<QUrl> IndexedSession::webURL() const {
    std::lock_guard guard(pagesLock);
    if (!pages())
        return std::nullopt;
    return pages()(harness, sessionID);
}

void IndexedSession::setWebPages(WebPages installed) {
    std::lock_guard guard(pagesLock);
    pages() = std::move(installed);
}

bool IndexedSession::canSend() const {
    // The agents whose sessions chat sharing can pack.
    return harness == "claude-code" || harness == "codex" || isWeb();
}

QString IndexedSession::resumeCommand(bool fork) const {
    return resumeCommand(fork, [](const QString& path) { return QFileInfo::exists(path); });
}

QString
IndexedSession::resumeCommand(bool fork,
                              const std::function<bool(const QString&)>& folderExists) const {
    using namespace AgentSessionScanner;
    QString line =
        AgentSessionScanner::resumeCommand(harness, AgentSession::Resume::session(sessionID),
                                           std::nullopt, std::nullopt, {}, {}, std::nullopt);
    // An id that could read as an option is never written into a fork line either.
    if (fork && isSafeSessionID(sessionID)) {
        // Claude Code forks through an option added to its resume line, while the other two
        // replace the line. Any other harness keeps the plain resume line.
        if (harness == "claude-code")
            line += " --fork-session";
        else if (harness == "codex")
            line = "codex fork " + quoted(sessionID);
        else if (harness == "pi")
            line = "pi --fork " + quoted(sessionID);
    }
    // A folder that is gone is left out, since a failing cd would stop the command after "&&". The
    // "--" keeps a folder name that begins with a dash from being read as an option.
    if (cwd && folderExists(*cwd))
        return "cd -- " + quoted(*cwd) + " && " + line;
    return line;
}
