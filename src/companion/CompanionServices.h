#pragma once

#include "cli/ResolvedCLI.h"
#include "companion/CompanionHooks.h"
#include "companion/SleepWatcher.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "search/CorvaneSearch.h"
#include "sessions/AgentSession.h"
#include "telemetry/TelemetryFailure.h"
#include "telemetry/TelemetryValue.h"
#include "usage/Calendar.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class HarnessChanges;
class RestartSource;

// Where the model records what it reports: the process-wide recorder unless a test listens.
class CompanionTelemetry {
public:
    virtual ~CompanionTelemetry() = default;
    virtual void event(const QString& name, const TelemetryFields& fields, TelemetryLevel level);
    virtual void count(const QString& name);
    virtual void result(const QString& name, const TelemetryFields& fields,
                        const std::optional<TelemetryFailure>& error);
    virtual void identify(const std::optional<QString>& userID, const std::optional<QString>& email,
                          const std::optional<QString>& origin, bool authenticated);
    virtual void setEnabled(bool on);

    static CompanionTelemetry& shared();
    // A recorder that keeps nothing (the preview, the benchmarks).
    static CompanionTelemetry& silent();
};

// What the model takes from the machine. Every member has a working default; tests replace the
// clock, the scheduler, the sleep notifications and the few neighbours that are not here yet.
struct CompanionServices {

    Clock* clock = &Clock::system();
    Scheduler* scheduler = &Scheduler::mainThread();
    std::function<Calendar()> calendar = [] {
        return Calendar::local();
    };
    CompanionTelemetry* telemetry = &CompanionTelemetry::shared();
    // Logind's sleep and wake signals by default; none in tests.
    std::shared_ptr<SleepWatcher> sleepWatcher;
    bool watchSleep = true;

    // Empty: the user's home folder and the process environment at construction.
    QString home;
    std::optional<Environment> environment;

    // Finds the CLI (blocking; off the main thread). Default: CLILocator::find.
    std::function<std::optional<ResolvedCLI>(const std::optional<QString>& override)> locate;
    // Scans the running agent sessions (blocking). Default: AgentSessionScanner::scan.
    std::function<std::vector<AgentSession>(const QString& home, const Environment& environment)>
        scanSessions;
    // No CLI to look for (the onboarding's preview): nothing is run, installed or searched for,
    // so no search can report the CLI missing.
    bool withoutCLI = false;

    // The search feature's setup state and window (not part of the model).
    std::function<bool()> searchNeedsSetup = [] {
        return CorvaneSearch::shared().needsSetup();
    };
    std::function<bool(const std::optional<SearchShortcut>&)> setSearchShortcut =
        [](const std::optional<SearchShortcut>& shortcut) {
            return CorvaneSearch::shared().setShortcut(shortcut);
        };
    std::function<void()> openSearchSetup = [] {
    };
    // Where the settings switches are written; none: they are kept in memory only.
    std::function<std::optional<UserDefaults>()> settingsStore = [] {
        return std::optional<UserDefaults>(UserDefaults::standard());
    };
    // What the shell's hooks become in this model (Companion::setHooks); unset: as they are.
    std::function<CompanionHooks(CompanionHooks)> takeHooks;
    // Whether the application opens at login.
    std::function<bool()> loginEnabled = [] {
        return false;
    };

    // What two engines act through in place of the machine (the onboarding's preview gives its
    // own); none: the CLI and the machine. The agents' switches, models and workloads:
    std::shared_ptr<HarnessChanges> harnessChanges;
    // The restart rows, and what a restart acts on:
    std::shared_ptr<RestartSource> restartSource;
};
