#pragma once

#include "sessions/AgentSession.h"

#include <QString>
#include <QStringList>
#include <optional>

// Whether a found session's agent is working, read from the agent's own records.
namespace SessionIDs {

std::optional<bool> busy(const AgentSession& session, const QString& home,
                         const QString& codexDatabase, const std::optional<QString>& piHome);
// The lines of the file's last 65,536 bytes.
QStringList tail(const QString& path);

} // namespace SessionIDs
