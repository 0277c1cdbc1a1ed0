#pragma once

#include "index/ClaudePiTranscripts.h"
#include "index/CodexTranscripts.h"
#include "index/OpenCodeTranscripts.h"
#include "index/SessionDocument.h"
#include "index/TranscriptLines.h"
#include "platform/Environment.h"
#include "sessions/AgentSessionScanner.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

class Json;

// The transcript sources of the four local agents: listing with change stamps, deferred
// readers, and the shared parsing routines; each agent's own listing and reading is in its
// file (ClaudePiTranscripts, CodexTranscripts, OpenCodeTranscripts). Reading other programs'
// data never reports errors.
namespace SessionSources {

// Absent items: the source could not be listed this time, so the index keeps what it stored.
using Listing = std::pair<QString, std::optional<std::vector<SessionSourceItem>>>;
using Listings = std::vector<Listing>;

// The four sources in the fixed order claude-code, codex, opencode, pi.
Listings all(const QString& home, const Environment& environment);
Listings all(const QString& home);
// A folder the index watches for changes, and what in it the index reads: the entries named
// (a folder with all it holds), or all of it when none is named.
struct WatchedFolder {
    QString path;
    QStringList only;
    // Whether a change at this path (in the folder, or the folder itself) may change what the
    // index reads: another program's logs and databases beside its transcripts do not.
    bool reads(const QString& changed) const;
    bool operator==(const WatchedFolder&) const = default;
};
std::vector<WatchedFolder> watchDirectories(const QString& home, const Environment& environment);
// The environment the user's agents run in: the login shell's, once a CLI with its PATH was
// resolved (then kept), else the process environment (see LoginShellEnvironment).
Environment shellEnvironment();

std::optional<QDateTime> date(const std::optional<QString>& text);
std::optional<QString> prompt(const QString& text);

// ---- The family's own routines, open to tests ----

struct Stamp {
    QString text; // modification milliseconds ":" size
    QDateTime modified;
};
std::optional<Stamp> stamp(const QString& path);
// The stamp of a file's attributes.
Stamp stampOf(const struct stat& info);

// The JSON objects of the lines that hold one of the markers, in file order.
std::vector<Json> lines(const QByteArray& bytes, const std::vector<QByteArray>& markers);
// A plain string, or the texts of the listed part types joined by line feeds.
QString text(const Json* content, const QSet<QString>& types);

} // namespace SessionSources
