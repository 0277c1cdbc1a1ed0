#pragma once

#include "sessions/AgentSessionScanner.h"

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

// resumed-sessions.json: the sessions this application resumed itself, so that the agent
// process started by a restart can later be told apart.
namespace ResumeLog {

struct Entry {
    QString harness;
    QString cwd;
    QString id;
    double at = 0; // seconds since 1970 (stored as seconds since 2001)
    std::optional<QString> tty;
    bool operator==(const Entry&) const = default;
};

// The application's state folder: $PELM_CORVANE_STATE_DIR when absolute, else
// $XDG_DATA_HOME (or ~/.local/share) + "/Pelm/Corvane/App".
QString defaultDirectory(const QString& home, const Environment& environment);
QString defaultDirectory();
QString file(const QString& directory);
std::vector<Entry> load(const QString& directory);
// Adds the entry. The file is written owner-only; an unreadable file is moved aside first.
void record(const Entry& entry, const QString& directory);
void record(const Entry& entry);
std::optional<QString> match(const std::vector<Entry>& entries, const QString& harness,
                             const QString& cwd, const QString& tty, double started,
                             const QSet<QString>& claimed);

} // namespace ResumeLog
