#pragma once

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
// readers, and the shared parsing routines. Reading other programs' data never reports errors.
namespace SessionSources {

// Absent items: the source could not be listed this time, so the index keeps what it stored.
using Listing = std::pair<QString, std::optional<std::vector<SessionSourceItem>>>;
using Listings = std::vector<Listing>;

// The four sources in the fixed order claude-code, codex, opencode, pi.
Listings all(const QString& home, const Environment& environment);
Listings all(const QString& home);
QStringList watchDirectories(const QString& home, const Environment& environment);
// The environment the user's agents run in: the login shell's, once a CLI with its PATH was
// resolved (then cached), else the process environment.
Environment shellEnvironment();

std::optional<QDateTime> date(const std::optional<QString>& text);
std::optional<QString> prompt(const QString& text);

QString claudeProjects(const QString& home, const Environment& environment);

// A paged Codex rollout joined into one file under the session's id.
QByteArray flattenCodexRollout(const QString& path, const QByteArray& data,
                               const QString& sessionID, const QString& codexHome);
// The raw transcript of a Claude Code or Codex session, for sharing.
std::optional<QByteArray> transcript(const QString& harness, const QString& sessionID,
                                     const QString& home, const Environment& environment);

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

std::optional<std::vector<SessionSourceItem>> claude(const QString& home,
                                                     const Environment& environment);
std::optional<SessionDocument> claudeDocument(const QString& path, const QString& id,
                                              const QDateTime& modified);
std::optional<std::vector<SessionSourceItem>> pi(const QString& home,
                                                 const Environment& environment);
std::optional<SessionDocument> piDocument(const QString& path, const QString& id,
                                          const QDateTime& modified);
std::optional<std::vector<SessionSourceItem>> codex(const QString& home,
                                                    const Environment& environment);
std::optional<std::vector<SessionSourceItem>> openCode(const QString& home);

std::optional<QString> existing(const QString& rolloutPath);
// The file's bytes, ".zst" files decompressed (with a time-out and a size cap).
std::optional<QByteArray> contents(const QString& path);
// The same file's lines scanned as they are read or decompressed, so that only a line at a time
// is held; false when it cannot be read (turns handed over before that are the caller's to drop).
bool scanContents(const QString& path, const std::vector<QByteArray>& markers,
                  const TranscriptLines::Each& each);
std::optional<QString> codexRollout(const QString& threadID, const QString& codexHome,
                                    const QSet<QString>& excluding);

// The zstd program: located once per process among the usual places; tests may replace it
// (an empty text: no zstd) and shorten its time-out (60 s).
std::optional<QString> zstd();
void setZstdForTesting(const std::optional<QString>& program,
                       std::chrono::milliseconds timeout = std::chrono::seconds(60));

} // namespace SessionSources
