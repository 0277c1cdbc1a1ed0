#pragma once

#include "platform/Environment.h"
#include "sessions/AgentSession.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/BusyState.h"
#include "sessions/CodexThreads.h"
#include "sessions/ForeignDatabase.h"
#include "sessions/PiSessions.h"

#include <QSet>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// Completing found sessions from the agents' own records: which conversation each process
// holds, the model to name when resuming it (CodexThreads, PiSessions), and whether it is working
// (BusyState).
namespace SessionIDs {

using Pair = std::pair<AgentSession, AgentSessionScanner::Match>;

std::vector<AgentSession> resolve(const std::vector<Pair>& pairs, const QString& home,
                                  const Environment& environment, bool fresh = true);
// The time from which the agents' records can belong to a process started at `started`: the
// whole second before its start.
double cutOff(double started);

struct ClaudeRecord {
    QString id;
    std::optional<QString> status;
};
std::optional<ClaudeRecord> claude(qint32 pid, const QString& home,
                                   const Environment& environment = {});
bool claudeTranscriptExists(const QString& id, const QString& home,
                            const Environment& environment = {});
std::optional<bool> switchedAway(const std::optional<QString>& from, const AgentSession& session,
                                 double since, const QString& home, const QString& codexDatabase);

// ---- OpenCode ----

QString openCodeDatabase(const QString& home);
// The folders that hold Claude Code's files: ~/.claude, and the one CLAUDE_CONFIG_DIR moves
// them to when it is set.
QStringList claudeFolders(const QString& home, const Environment& environment);

} // namespace SessionIDs
