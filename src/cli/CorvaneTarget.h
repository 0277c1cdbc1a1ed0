#pragma once

#include "platform/Environment.h"
#include "policy/PolicySnapshot.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

// The web UI origin of the account the application works with (process-wide), the API base URL
// in effect, and the variables that point a CLI child at a deployment other than production.
namespace CorvaneTarget {

// Stored normalised; absent at start. Safe from any thread.
std::optional<QString> origin();
void setOrigin(const std::optional<QString>& origin);

const QString& production();
// Web UI origin -> API base URL of the four known deployments.
const std::map<QString, QString>& knownAPIs();
inline const QString uiURLVariable = QStringLiteral("PELM_CORVANE_UI_URL");
const QStringList& baseURLVariables();

// Spaces and tabs trimmed at both ends, then every trailing "/" removed.
QString normalized(const QString& text);
QString baseURL(const QString& origin);
std::optional<QString> effectiveBaseURL(const PolicySnapshot& policy,
                                        const std::optional<QString>& origin,
                                        const Environment& environment);
Environment environment(const std::optional<QString>& origin, const Environment& existing);

} // namespace CorvaneTarget
