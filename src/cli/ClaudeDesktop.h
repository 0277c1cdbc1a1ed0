#pragma once

#include "cli/Harness.h"
#include "platform/Environment.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The Claude desktop app as one more harness row, read from its own gateway configuration files.
namespace ClaudeDesktop {

inline const QString harness = QStringLiteral("desktop");
inline const QString name = QStringLiteral("Claude Desktop");
inline const QString bundleID = QStringLiteral("com.anthropic.claudefordesktop");

// Replaceable (tests, previews). By default: a desktop entry of the app in the XDG application
// folders; and the support folder from $PELM_CLAUDE_DESKTOP_APP_SUPPORT ("~" expanded) when set,
// else $XDG_CONFIG_HOME (default ~/.config), where the app keeps its "Claude" folders on Linux.
std::function<bool()>& isInstalled();
std::function<QString()>& appSupportDirectory();
bool hasDesktopEntry();
QString defaultAppSupportDirectory();

Harness currentHarness(const std::optional<Environment>& environment = std::nullopt);
std::vector<Harness> inject(std::vector<Harness> rows,
                            const std::optional<Environment>& environment = std::nullopt);
Environment disconnectEnvironment(const QStringList& harnesses);

// An id joined into a file name: letters, digits, ".", "_" and "-", and never "..".
bool isSafeProfileID(const QString& id);
// The gateway key as shown: only keys of the known kinds, first 4 + "…" + last 4.
std::optional<QString> maskedKey(const QString& key);

} // namespace ClaudeDesktop
