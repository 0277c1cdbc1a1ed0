#pragma once

#include "index/SessionDocument.h"
#include "sessions/AgentSessionScanner.h"

#include <QString>
#include <optional>
#include <vector>

// OpenCode's sessions, read from its own database.
namespace SessionSources {

std::optional<std::vector<SessionSourceItem>> openCode(const QString& home);

} // namespace SessionSources
