#pragma once

#include "platform/Environment.h"
#include "sessions/AgentRecognition.h"
#include "sessions/AgentSession.h"
#include "sessions/PiSessions.h"
#include "sessions/ProcessFacts.h"
#include "sessions/ResumeLines.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Finding running coding-agent sessions: the terminals they run in and the scan, over the
// process table (ProcessFacts), agent recognition (AgentRecognition), Pi's transcripts
// (PiSessions) and the resume lines written back for them (ResumeLines).
namespace AgentSessionScanner {

// ---- Terminals ----

// Application folder name (the key used by the reopen and same-tab tables) to the name shown.
const QMap<QString, QString>& terminalApps();
// This platform's terminals: executable file name to the key of terminalApps.
const QMap<QString, QString>& linuxTerminals();
// The terminalApps key of an executable path: the enclosing ".app" folder when it is in the
// table, else the Linux terminal of its file name; none for anything else.
std::optional<QString> terminalKey(const QString& executablePath);
// The terminalApps key of a session's terminalBundle (a ".app" folder or an executable path).
std::optional<QString> appKey(const QString& terminalBundle);
QStringList tmuxSocket(const QStringList& argv);

// ---- Scan ----

std::vector<AgentSession> scan(const QString& home, const Environment& environment,
                               bool fresh = true);
std::vector<AgentSession> scan(bool fresh = true);

} // namespace AgentSessionScanner
