#pragma once

#include "sessions/AgentSession.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The shell lines that resume a found session, and how each terminal reopens one.
namespace AgentSessionScanner {

struct ReopenMethod {
    enum class Kind { Arguments, Tool, OpenScript };
    Kind kind = Kind::OpenScript;
    QString tool; // Tool: path inside the application
    QStringList arguments;
    bool operator==(const ReopenMethod&) const = default;
};

// The word as a POSIX shell must see it.
QString quoted(const QString& word);
// Whether a session id may be written into a resume line: no leading "-" and only
// [A-Za-z0-9._:+@-] after a letter, digit or "_"; anything else is resumed through the agent's
// picker instead.
bool isSafeSessionID(const QString& id);
QString resumeCommand(const QString& harness, const AgentSession::Resume& resume,
                      const std::optional<QString>& cwd, const std::optional<QString>& model,
                      const QStringList& options, const QStringList& resumeOptions,
                      const std::optional<QStringList>& program);
// The user's login shell from the password database, else /bin/sh.
QString loginShell();
// A script that runs the line in an interactive login shell and then stays in one.
QString restartScript(const QString& line);
QString restartScript(const QString& line, const QString& shell);
const QMap<QString, ReopenMethod>& reopenMethods();
const QSet<QString>& sameTabApps();
std::optional<ReopenMethod> reopenMethod(const AgentSession& session);

} // namespace AgentSessionScanner
