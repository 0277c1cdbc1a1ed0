#pragma once

#include "platform/Environment.h"
#include "sessions/AgentRecognition.h"
#include "sessions/AgentSession.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// Codex's records: its home and thread database, the threads its running processes hold and the
// model its configuration names.
namespace SessionIDs {

QString codexHome(const QString& home, const Environment& environment);
QString codexDatabase(const QString& home, const Environment& environment);
extern const QString codexConversation;

struct CodexAssignments {
    QHash<qint32, QStringList> threads;
    QSet<qint32> ambiguous;
};
std::optional<CodexAssignments>
codexAssignments(const std::vector<std::pair<AgentSession, AgentSessionScanner::Match>>& pairs,
                 const QString& database);
// The threads some process has loaded now: Codex holds a write lock on
// thread-writer-locks/<id>.lock in its home for as long as a thread is open (in the terminal
// interface itself, or in the app server that serves it), whichever client it serves.
QSet<QString> codexHeldThreads(const QString& home, const Environment& environment);
std::optional<QString> codexConfiguredModel(const QString& home, const Environment& environment);
std::optional<QString> codexConfiguredModelFromToml(const QString& toml);

} // namespace SessionIDs
