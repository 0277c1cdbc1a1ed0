#pragma once

#include "index/SessionDocument.h"
#include "index/TranscriptLines.h"
#include "platform/Environment.h"
#include "sessions/AgentSessionScanner.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

// Codex's sessions: its threads database and rollout files, some archived, some compressed with
// zstd.
namespace SessionSources {

std::optional<std::vector<SessionSourceItem>> codex(const QString& home,
                                                    const Environment& environment);

// A paged Codex rollout joined into one file under the session's id.
QByteArray flattenCodexRollout(const QString& path, const QByteArray& data,
                               const QString& sessionID, const QString& codexHome);
// The raw transcript of a Claude Code or Codex session, for sharing.
std::optional<QByteArray> transcript(const QString& harness, const QString& sessionID,
                                     const QString& home, const Environment& environment);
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
