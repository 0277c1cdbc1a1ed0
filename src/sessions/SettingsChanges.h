#pragma once

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "sessions/AgentSession.h"
#include "sessions/SettingsChange.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

struct DesktopAppRestart;

// The settings-change ledger ("settings-changes.json" in the state directory) and the queries the
// restart rows ask of it; the restart signals the CLI leaves are read by RestartSignals.
namespace SettingsChanges {

struct Stamp {
    double at = 0;
    QString reason;
    bool operator==(const Stamp&) const = default;

    // The time relative to now in abbreviated units ("2 hr. ago").
    QString when(const QDateTime& now = Clock::system().now()) const;
    // The reason as a headline: first character upper-cased.
    QString what() const;
};

struct ModelChange {
    QString id;
    double changed = 0;
    bool operator==(const ModelChange&) const = default;
};

struct Revision {
    std::optional<double> started;
    double at = 0;
    std::optional<double> desktopAt;
    std::optional<QString> before;
    std::optional<QString> after;
    bool operator==(const Revision&) const = default;
};

inline constexpr int revisionLimit = 50;

struct Harness {
    std::optional<double> cliRestartAt;
    std::optional<Stamp> terminal;
    std::optional<Stamp> desktop;
    std::optional<ModelChange> model;
    std::optional<std::vector<Revision>> revisions;
    std::optional<double> trimmed;
    bool operator==(const Harness&) const = default;

    void apply(const SettingsChange& change, const QDateTime& started,
               const QDateTime& desktopCutoff, const QDateTime& finished,
               const std::optional<QString>& before, const std::optional<QString>& after);
    // True when every change recorded after `since` was undone again.
    bool unchanged(double since, bool desktop) const;
};

struct State {
    std::map<QString, Harness> harnesses;
    bool operator==(const State&) const = default;

    void includeRestart(const QString& harness, double at);
    std::optional<Stamp> terminal(const QString& harness) const;
    std::optional<Stamp> desktop(const QString& harness) const;
    std::optional<double> pendingUpdate(const QString& harness,
                                        const std::vector<AgentSession>& sessions,
                                        const std::vector<DesktopAppRestart>& apps) const;
    QString reason(const QString& harness, const QDateTime& now = Clock::system().now()) const;
};

// ---- The ledger file ----

QString defaultDirectory();
QString file(const QString& directory);
// The file's content, or nothing when it does not decode (exposed for tests).
std::optional<State> decode(const QByteArray& bytes);
QByteArray encode(const State& state);
State load(const QString& directory = defaultDirectory());
// Writes the file owner-only and atomically. A file that exists but cannot be read as a ledger
// is first moved aside ("settings-changes.json.unreadable-<time>", the time `at`), so nothing
// is lost.
void save(const State& state, const QString& directory = defaultDirectory(),
          const QDateTime& at = Clock::system().now());
std::optional<QDateTime> modified(const QString& directory = defaultDirectory());
// The modification time (UTC) of any file or folder; none when it is missing.
std::optional<QDateTime> modifiedAt(const QString& path);

// Records with the "after" fingerprints and desktop-host writes taken here, finished now.
void record(const std::map<QString, SettingsChange>& changes, const QDateTime& started,
            const Environment& environment, const std::map<QString, QString>& before,
            const QString& home, const QString& directory = defaultDirectory(),
            const Clock& clock = Clock::system());
void record(const std::map<QString, SettingsChange>& changes, const QDateTime& started,
            const QDateTime& finished, const std::map<QString, QDateTime>& written = {},
            const std::map<QString, QString>& before = {},
            const std::map<QString, QString>& after = {},
            const QString& directory = defaultDirectory());
void record(const QStringList& harnesses, const SettingsChange& change, const QDateTime& started,
            const QDateTime& finished, const std::map<QString, QDateTime>& written = {},
            const std::map<QString, QString>& before = {},
            const std::map<QString, QString>& after = {},
            const QString& directory = defaultDirectory());

// ---- Relative times ----

// "2 hours ago" (full) or "2 hr. ago" (short); "in 2 hours" for a later time.
QString relativeTime(const QDateTime& date, const QDateTime& now, bool abbreviated);

} // namespace SettingsChanges
