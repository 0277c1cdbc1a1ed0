#pragma once

#include "platform/Environment.h"
#include "sessions/AgentSession.h"
#include "sessions/AgentSessionScanner.h"

#include <QSet>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

// Completing found sessions from the agents' own records: which conversation each process
// holds, the model to name when resuming it, and whether it is working.
namespace SessionIDs {

using Pair = std::pair<AgentSession, AgentSessionScanner::Match>;
using Rows = std::vector<QStringList>;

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

// ---- Other programs' SQLite files, read-only ----

// One query on a database that belongs to another program: opened read-only with a 500 ms busy
// time-out, retried as an immutable file when it cannot be opened and has no write-ahead log.
// `missing` is returned as given when there is no file; none means the query could not be run.
// A double binding is bound as a double; anything else as its text.
std::optional<Rows> rows(const QString& database, const std::optional<Rows>& missing,
                         const QString& query, const QVariantList& bindings);

// ---- Codex ----

QString codexHome(const QString& home, const Environment& environment);
QString codexDatabase(const QString& home, const Environment& environment);
extern const QString codexConversation;

struct CodexAssignments {
    QHash<qint32, QStringList> threads;
    QSet<qint32> ambiguous;
};
std::optional<CodexAssignments> codexAssignments(const std::vector<Pair>& pairs,
                                                 const QString& database);
std::optional<QString> codexConfiguredModel(const QString& home, const Environment& environment);
std::optional<QString> codexConfiguredModelFromToml(const QString& toml);

// ---- OpenCode ----

QString openCodeDatabase(const QString& home);

// ---- Pi ----

QString piHome(const QString& home, const Environment& environment);

struct PiModel {
    bool unknown = false;
    std::optional<QString> model; // when configured
    static PiModel configured(std::optional<QString> model) { return {false, std::move(model)}; }
    static PiModel undecided() { return {true, std::nullopt}; }
    bool operator==(const PiModel&) const = default;
};
std::optional<QString> pi(const QString& cwd, double started, const QString& piHome,
                          const QSet<QString>& claimed);
PiModel piConfiguredModel(const QString& piHome, const QString& cwd);

// ---- Busy state ----

std::optional<bool> busy(const AgentSession& session, const QString& home,
                         const QString& codexDatabase, const std::optional<QString>& piHome);
// The lines of the file's last 65,536 bytes.
QStringList tail(const QString& path);

} // namespace SessionIDs
