#pragma once

#include "cli/AccountStatus.h"
#include "cli/CLIInstaller.h"
#include "cli/ResolvedCLI.h"
#include "onboarding/Tunables.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Scheduler.h"
#include "sessions/AgentSession.h"
#include "sessions/RestartHandOff.h"
#include "signin/SignInSheet.h"
#include "telemetry/TelemetryFailure.h"
#include "telemetry/TelemetryValue.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class DesktopApps;
class Pasteboard;

// What the onboarding model takes from the machine and from the application around it. Every
// member has a working default (see OnboardingModel's constructor); tests replace the clock, the
// scheduler, the telemetry and the few neighbours a test cannot run for real.
struct OnboardingServices {

    Clock* clock = nullptr;
    Scheduler* scheduler = nullptr;
    Tunables tunables = Tunables::current();

    // Empty: $HOME and the process environment at construction.
    QString home;
    std::optional<Environment> environment;
    // The launch arguments the sign-in preset reads. Default: the application's.
    std::optional<QStringList> arguments;
    // The settings-change ledger's folder. Empty: the state directory.
    QString ledgerDirectory;

    // Telemetry. Defaults: the process-wide recorder.
    std::function<void(const QString&, const TelemetryFields&, TelemetryLevel)> event;
    std::function<void(const QString&, const TelemetryFields&,
                       const std::optional<TelemetryFailure>&)>
        result;
    std::function<void(const std::optional<AccountStatus>&)> identify;

    // Finds the CLI (blocking; run off the main thread). Default: CLILocator::find.
    std::function<std::optional<ResolvedCLI>(const std::optional<QString>& override)> locate;
    // The in-app installer's shell command; none where this build pinned no installer digest,
    // so that it cannot install (the installer itself would only refuse). Default:
    // CLIInstaller::command() when CLIInstaller::pinned().
    std::function<std::optional<QString>()> installerCommand;
    // How long one installer run may take.
    std::chrono::milliseconds installerTimeout = CLIInstaller::timeout;

    // Opens a command line in a new terminal window that stays open until the user has read
    // it; throws std::exception when no terminal opens or the one started stops at once.
    // Default: the sessions' terminal launcher.
    std::function<QCoro::Task<void>(const QString& command)> openTerminal;
    std::function<void(const QUrl&)> openURL;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<DesktopApps> desktopApps;
    // Blocking scan of the running agent sessions. Default: AgentSessionScanner::scan.
    std::function<std::vector<AgentSession>(const QString& home, const Environment& environment,
                                            bool fresh)>
        scanSessions;
    std::function<QCoro::Task<std::optional<RestartHandOff>>(AgentSession, Environment)> restart;

    // The height of the main screen's visible frame; none without a screen.
    std::function<std::optional<double>()> screenHeight;
    // The sign-in sheet's desktop hooks (browser, activation, hidden sign-in driver). Default
    // driver: the hidden web sign-in.
    SignInSheet::Hooks signInHooks;
    // Refreshes the access-proxy token of a host for the hidden sign-in (blocking; the answer is
    // not used). Default: AccessPass::token.
    std::function<void(const QString& host, const std::optional<QString>& searchPath)>
        warmAccessPass;

    // The application delegate's background agent, handed a way to locate the CLI. Unset:
    // nothing happens.
    std::function<void(std::function<QCoro::Task<ResolvedCLI>()> locate)> enableBackgroundAgent;
    // The login item of the start-at-login prompt; enableLoginItem throws std::exception.
    enum class LoginOutcome { enabled, requiresApproval };
    std::function<LoginOutcome()> enableLoginItem;
    std::function<void()> openLoginSettings;
};
