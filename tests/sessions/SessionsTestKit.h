#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <sys/types.h>

// Helpers shared by the session discovery tests: copies of the fake agent and terminal under
// real names, processes started and stopped by id, and private tmux servers.
namespace SessionsTestKit {

// The file's bytes; empty when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the file, making its folder first (an empty JSON object when the content does not
// matter); a file that cannot be opened fails the test.
void writeFile(const QString& path, const QByteArray& bytes = "{}\n");
// The permission bits of the path itself (a link is not followed).
mode_t mode(const QString& path);

// A copy (never a link: /proc resolves links) of a fake program under `name` in `folder`.
QString install(const QString& fakeName, const QString& folder, const QString& name);

// Starts a program with extra environment; optionally as another user. Returns its pid.
pid_t start(const QStringList& argv, const std::map<QString, QString>& environment = {},
            uid_t user = static_cast<uid_t>(-1));
// Sends SIGTERM and reaps.
void stop(pid_t pid);

// Runs a command to its end; its exit status.
int run(const QStringList& argv);

// A folder under /tmp everyone can enter (for processes run as another user); removed by the
// caller.
QString sharedFolder();

// The pid of the first process with this parent.
pid_t childOf(pid_t parent, int timeoutMs = 5000);

// A private tmux server; killed when it goes out of scope.
class Tmux {
public:
    explicit Tmux(QString socketName, QString program = "tmux");
    ~Tmux();
    // Starts a detached session whose one pane runs `command` (words run directly), in
    // `folder` when one is given.
    bool start(const QStringList& command, const std::map<QString, QString>& environment = {},
               const QString& folder = {});
    const QString& socket() const { return socket_; }

private:
    QString socket_;
    QString program_;
};

} // namespace SessionsTestKit

#include <ostream>
// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

#include "sessions/AgentSessionScanner.h"
namespace AgentSessionScanner {
inline void PrintTo(const Match& m, std::ostream* out) {
    auto opt = [](const std::optional<QString>& v) {
        return v ? '"' + v->toStdString() + '"' : std::string("none");
    };
    *out << "{" << m.harness.toStdString() << " launcher=" << m.launcher
         << " headless=" << opt(m.headless) << " session=" << opt(m.sessionArgument)
         << " continuing=" << m.continuing << " pins=" << m.pinsModel << " launch=["
         << m.launchOptions.join(',').toStdString() << "] resume=["
         << m.resumeOptions.join(',').toStdString() << "] dir=" << opt(m.directory)
         << " worktree=" << m.workspaceUnknown << " unknown=" << m.launchUnknown
         << " program=" << (m.program ? m.program->join(',').toStdString() : "none") << "}";
}
} // namespace AgentSessionScanner

inline void PrintTo(const AgentSession::Resume& r, std::ostream* out) {
    *out << (r.kind == AgentSession::Resume::Kind::Session ? "session(" + r.id.toStdString() + ")"
             : r.kind == AgentSession::Resume::Kind::Fresh ? std::string("fresh")
                                                           : std::string("pick"));
}
