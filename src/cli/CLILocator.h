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
    // The shell was stopped at the time-out; what it printed before still counts.
    bool timedOut = false;
    bool operator==(const Probe&) const = default;
};

// A search for the CLI. No CLI with a shell that never answered in time is not a missing CLI:
// it may sit in a folder that only the shell's PATH names.
struct Located {
    std::optional<ResolvedCLI> cli;
    bool shellTimedOut = false;
    bool unchecked() const { return !cli && shellTimedOut; }
};

// How long the shell has to answer: the first look, and the second one taken when the first
// timed out and no CLI was found elsewhere.
struct Timeouts {
    std::chrono::milliseconds first = std::chrono::seconds(8);
    std::chrono::milliseconds again = std::chrono::seconds(30);
};

// The shell to probe: $SHELL when it names an executable, else the user's shell from the
// password database, else /bin/sh.
QString loginShell(const Environment& environment);
// This user's home folder: the process's, else the password database's.
QString userHome();

// Blocks while the probe runs; call it off the main thread. When the probe times out and no CLI
// is found elsewhere, the shell is probed once more, for longer.
Located locate(const std::optional<QString>& override, const QString& home,
               const Environment& environment,
               const std::optional<QStringList>& fallbacks = std::nullopt, Timeouts timeouts = {});
// The same for this user and the application's environment, through the app's shared probe
// (LoginShellProbe): a shell's answer that still leads to an executable CLI stands.
Located locate(const std::optional<QString>& override = std::nullopt);
// locate() for this user as the app's searches take it: no CLI, or CLIError::unchecked when
// the shell never answered.
std::optional<ResolvedCLI> find(const std::optional<QString>& override);

// One probe, the CLI alone: for callers that only want the shell's environment and cannot wait
// for a second look.
std::optional<ResolvedCLI> resolve(const std::optional<QString>& override, const QString& home,
                                   const Environment& environment,
                                   const std::optional<QStringList>& fallbacks = std::nullopt);

Probe probeLoginShell(const QString& shell, const QString& home,
                      std::chrono::milliseconds timeout = std::chrono::seconds(8));
// The CLI by the fixed order of places, with what the probe told: resolve() after its probe, for
// callers that run the probe themselves.
std::optional<ResolvedCLI> pick(const Probe& probe, const std::optional<QString>& override,
                                const QString& home, const Environment& environment,
                                const std::optional<QStringList>& fallbacks);
Probe parseProbe(const QString& output);
bool forwards(const QString& name);
QString mergedPath(const std::optional<QString>& probed, const QString& home,
                   const std::optional<QString>& base);
QStringList fallbackDirectories(const QString& home);
bool isExecutable(const QString& path);

} // namespace CLILocator
