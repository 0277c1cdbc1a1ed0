#pragma once

#include "index/SessionDocument.h"
#include "platform/Environment.h"
#include "sessions/AgentSessionScanner.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// Claude Code's and Pi's transcripts: one JSON-lines file per session under each agent's folder.
namespace SessionSources {

// Claude Code's projects folder, where its configuration folder puts it.
QString claudeProjects(const QString& home, const Environment& environment);
std::optional<std::vector<SessionSourceItem>> claude(const QString& home,
                                                     const Environment& environment);
std::optional<SessionDocument> claudeDocument(const QString& path, const QString& id,
                                              const QDateTime& modified);
std::optional<std::vector<SessionSourceItem>> pi(const QString& home,
                                                 const Environment& environment);
std::optional<SessionDocument> piDocument(const QString& path, const QString& id,
                                          const QDateTime& modified);

} // namespace SessionSources
