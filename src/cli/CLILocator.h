#pragma once

#include "cli/ResolvedCLI.h"
#include "platform/Environment.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

// Finds the maker's CLI and the login shell's PATH and configuration variables.
namespace CLILocator {

inline const QString marker = QStringLiteral("__PELM_CORVANE_APP__");
const QString& probeScript();
const QStringList& ignoredVariables();
const QStringList& harnessLocations();

struct Probe {
    std::optional<QString> cli;
    std::optional<QString> path;
    Environment environment;
    bool operator==(const Probe&) const = default;
};

// The shell to probe: $SHELL when it names an executable, else the user's shell from the
// password database, else /bin/sh.
QString loginShell(const Environment& environment);

// Blocks while the probe runs; call it off the main thread.
std::optional<ResolvedCLI> resolve(const std::optional<QString>& override, const QString& home,
                                   const Environment& environment,
                                   const std::optional<QStringList>& fallbacks = std::nullopt);
// The same for this user and the application's environment.
std::optional<ResolvedCLI> resolve(const std::optional<QString>& override = std::nullopt);

Probe probeLoginShell(const QString& shell, const QString& home,
                      std::chrono::milliseconds timeout = std::chrono::seconds(8));
Probe parseProbe(const QString& output);
bool forwards(const QString& name);
QString mergedPath(const std::optional<QString>& probed, const QString& home,
                   const std::optional<QString>& base);
QStringList fallbackDirectories(const QString& home);
bool isExecutable(const QString& path);

} // namespace CLILocator
