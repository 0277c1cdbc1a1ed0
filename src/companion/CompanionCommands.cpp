/*
 * Carries out the app's commands over the sub-models: settings, CLI installation, opening a
 * terminal or the web page, the model picker and the sign-out. Effects outside the model go
 * through the hooks and services, and most hooks may be unset, in which case the command falls
 * back or skips that step. Actions that run a command in a terminal or open the web page check the
 * policy first. The terminal and sign-out steps are coroutines and check that this object still
 * exists after waiting. Failures are shown as panel messages or as the account's sign-out error.
 */
#include "companion/CompanionCommands.h"

#include "cli/CLIInstaller.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/TerminalCommand.h"
#include "cli/Wire.h"
#include "companion/RefreshReads.h"
#include "companion/SubModels.h"
#include "companion/WorkloadReads.h"
#include "policy/PolicyAccess.h"
#include "sessions/TerminalLauncher.h"

#include <QPointer>

namespace {
// Read anew on each call, so a policy changed while the app runs applies to the next command.
PolicySnapshot readPolicy(const CompanionHooks& hooks) {
    return hooks.readPolicy ? hooks.readPolicy() : PolicyAccess::read();
}
} // namespace

CompanionCommands::CompanionCommands(SubModels& models, const CompanionServices& services,
                                     const ModelLife& life, const CompanionHooks& hooks)
    : models_(models), services_(services), life_(life), hooks_(hooks) {}

void CompanionCommands::setLogin(bool wanted) {
    try {
        if (wanted) {
            // Without a hook the request counts as granted; the switch still shows what the
            // service reports below.
            auto outcome =
                hooks_.enableLogin ? hooks_.enableLogin() : CompanionHooks::LoginOutcome::enabled;
            if (outcome == CompanionHooks::LoginOutcome::requiresApproval) {
                models_.panel->setNotice(QStringLiteral(
                    "Allow Pelm Corvane in Startup Applications, then turn this on."));
                if (hooks_.openLoginSettings)
                    hooks_.openLoginSettings();
            }
        } else if (hooks_.disableLogin) {
            hooks_.disableLogin();
        }
    } catch (const std::exception& e) {
        models_.panel->setMessage(QStringLiteral("Login setting: ") + QString::fromUtf8(e.what()));
    }
    // The setting takes the state the service reports, not the one wanted. If approval is still
    // needed or the hook threw, the switch falls back to the real state.
    models_.settings->setLoginEnabled(services_.loginEnabled());
    services_.telemetry->event(QStringLiteral("login_item"),
                               {{QStringLiteral("wanted"), wanted},
                                {QStringLiteral("enabled"), models_.settings->loginEnabled()}},
                               TelemetryLevel::info);
}

void CompanionCommands::setTelemetryEnabled(bool on) {
    models_.settings->setTelemetryEnabled(on);
    services_.telemetry->setEnabled(on);
}

bool CompanionCommands::setSearchShortcut(const std::optional<SearchShortcut>& shortcut) {
    // The service must accept the shortcut before it is stored, so a refused one leaves the
    // previous setting in place.
    if (!services_.setSearchShortcut(shortcut))
        return false;
    models_.settings->setSearchShortcut(shortcut);
    return true;
}

void CompanionCommands::setSearch(bool wanted) {
    QString outcome;
    // Turning off skips the setup check. When the setup is still needed the stored switch is left
    // alone, so the event can report wanted as true with the outcome setup_opened.
    if (!wanted || !services_.searchNeedsSetup()) {
        models_.settings->setSearchEnabled(wanted);
        outcome = wanted ? QStringLiteral("on") : QStringLiteral("off");
    } else {
        // Turning on before the setup was ever finished opens the setup window; it turns the
        // switch on itself when it finishes.
        services_.openSearchSetup();
        outcome = QStringLiteral("setup_opened");
    }
    services_.telemetry->event(
        QStringLiteral("corvane_search"),
        {{QStringLiteral("wanted"), TelemetryValue(wanted)},
         {QStringLiteral("enabled"),
          TelemetryValue(models_.settings->searchAvailable() && models_.settings->searchEnabled())},
         {QStringLiteral("outcome"), TelemetryValue(outcome)}},
        TelemetryLevel::info);
}

void CompanionCommands::installCLI() {
    // The flag is what tells a first installation from the update below, which passes true.
    models_.gateway->install(false);
}

void CompanionCommands::updateCLI() {
    models_.gateway->install(true);
}

QCoro::Task<void> CompanionCommands::installCLIInTerminal() {
    // Checked here as well as in openInTerminal, so that the message can point to the in-app
    // installer and no event is sent for a refused attempt.
    if (readPolicy(hooks_).state != PolicySnapshot::State::unmanagedReady) {
        models_.panel->setMessage(
            QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
        co_return;
    }
    services_.telemetry->event(QStringLiteral("cli_install_in_terminal"), {}, TelemetryLevel::info);
    auto opening = openInTerminal(hooks_.installerCommand ? hooks_.installerCommand()
                                                          : CLIInstaller::command());
    co_await opening;
}

// The command is taken by value because the coroutine can outlive the caller's string; a reference
// could dangle after the first wait.
QCoro::Task<void> CompanionCommands::openInTerminal(QString command) {
    if (readPolicy(hooks_).state != PolicySnapshot::State::unmanagedReady) {
        models_.panel->setMessage(
            QStringLiteral("This action requires a policy-aware CLI. Contact IT."));
        co_return;
    }
    if (hooks_.closeMenus)
        hooks_.closeMenus();
    // This object may be destroyed while the terminal is opening. The guarded pointer becomes null
    // then, and no member may be touched before it is tested.
    QPointer<CompanionCommands> self(this);
    std::optional<QString> failure;
    try {
        const QString script = TerminalCommand::script(command);
        if (hooks_.openTerminal) {
            hooks_.openTerminal(script);
        } else {
            // A terminal that stops at once is reported like one that never started.
            auto opening = TerminalLauncher::open(script);
            co_await opening;
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failure) {
        models_.panel->setMessage(QStringLiteral("Cannot open Terminal: ") + *failure);
        co_return;
    }
    // Reached only when the terminal opened. The command run there can change what the last
    // refresh read, so that data no longer counts as fresh.
    models_.refreshLoop->expire();
}

void CompanionCommands::openCorvane() {
    const PolicySnapshot policy = readPolicy(hooks_);
    if (!policy.ready())
        return;
    QString base;
    // The first source present wins: the managed policy's address, then the origin in the account
    // status, then the hook's, then the production address. A managed address therefore overrides
    // the origin the user signed in to.
    if (auto managed =
            policy.policy ? policy.policy->value(QStringLiteral("UIBaseURL")) : std::nullopt)
        base = *managed;
    else if (const auto& status = models_.account->status(); status && status->origin)
        base = *status->origin;
    else
        base = hooks_.webOrigin ? hooks_.webOrigin() : CorvaneTarget::production();
    // Only an https origin (or http on loopback) without user info is ever opened.
    auto url = Wire::originURL(base);
    if (!url)
        return;
    if (hooks_.closeMenus)
        hooks_.closeMenus();
    services_.telemetry->count(QStringLiteral("corvane_opened"));
    if (hooks_.openURL)
        hooks_.openURL(*url);
}

void CompanionCommands::quit() {
    if (hooks_.quit)
        hooks_.quit(false);
}

void CompanionCommands::editConnectors() {
    services_.telemetry->count(QStringLiteral("connectors_opened"));
    if (hooks_.editConnectors)
        hooks_.editConnectors();
}

void CompanionCommands::resetOnboarding() {
    services_.telemetry->event(QStringLiteral("onboarding_reopened"), {}, TelemetryLevel::info);
    if (hooks_.resetOnboarding)
        hooks_.resetOnboarding();
}

void CompanionCommands::openModels(const QString& harness) {
    // Dismissed before the toggle is decided, so a pending confirmation goes away whether the
    // picker opens or closes.
    models_.harnessActions->dismissConfirmation();
    const QString mode = QStringLiteral("model:") + harness;
    // The mode carries the harness, so asking again for the same one closes the picker, while
    // asking for another switches to it directly.
    if (models_.panel->extensionMode() == mode) {
        models_.panel->setExtensionMode(std::nullopt);
        return;
    }
    models_.panel->setExtensionMode(mode);
    services_.telemetry->count(QStringLiteral("models_opened"));
    models_.workloads->setSearchText(QString());
    models_.workloads->setModelPickerTab(ModelPickerTab::workloads);
    models_.workloads->setExpandedWorkload(std::nullopt);
    // An error from an earlier attempt is removed before loading, or it would stand beside the new
    // result.
    if (models_.modelCatalogs->pickerErrors().count(harness))
        models_.modelCatalogs->setPickerError(harness, std::nullopt);
    models_.modelCatalogs->loadModels(harness, false);
    if (WorkloadReads::choosesWorkloads(harness))
        models_.workloadReads->loadStrategies(harness, true);
}

void CompanionCommands::editWorkload(const QString& harness,
                                     const std::optional<QString>& workload) {
    if (!hooks_.editWorkload)
        return;
    // No workload means the editor opens empty. A named one whose details are not loaded opens
    // nothing, rather than an empty editor that would look like a new workload.
    if (!workload) {
        hooks_.editWorkload(harness, std::nullopt);
        return;
    }
    const auto& details = models_.workloads->workloadDetails();
    if (const auto detail = details.find(*workload); detail != details.end())
        hooks_.editWorkload(harness, detail->second);
}

void CompanionCommands::editVistrelKeys() {
    services_.openSearchSetup();
}

void CompanionCommands::signOut() {
    // Signing out is the CLI's logout: without a CLI to look for there is nothing to end.
    if (!models_.scope.connected() || !models_.gateway->canRun() || models_.account->signingOut() ||
        models_.menuSignIn->signingIn() || life_.quitting)
        return;
    // Raised before the task starts, so a second request meanwhile returns at the guard above.
    // Only signOutTask lowers it again.
    models_.account->setSigningOut(true);
    models_.refreshLoop->cancelBackground();
    // Must be cleared before the logout: signOutTask judges success by whether an error is set, so
    // one left from an earlier attempt would make a good logout count as failed.
    models_.account->setSignOutError(std::nullopt);
    models_.panel->setExtensionMode(std::nullopt);
    models_.harnessActions->bumpRevision();
    // The returned task is not awaited; the coroutine runs on by itself and reports through the
    // account.
    signOutTask(models_.gateway->newReader(QStringLiteral("account-logout")));
}

// The panel's close reaches several owners of its transient state: the panel state, the agent
// switch's confirmation and the restart confirmations.
void CompanionCommands::resetPanelForCloseAll() {
    models_.panel->setExtensionMode(std::nullopt);
    models_.harnessActions->dismissConfirmation();
    models_.panel->setConfirmingSignOut(false);
    models_.panel->setActiveHover(std::nullopt);
}

// Unlike resetPanelForCloseAll, this also dismisses the restart confirmations and leaves the
// active hover as it is.
void CompanionCommands::resetPanelAfterClose() {
    models_.panel->setExtensionMode(std::nullopt);
    models_.harnessActions->dismissConfirmation();
    models_.restarts->dismissConfirmations();
    models_.panel->setConfirmingSignOut(false);
}

// The worker is held by value, which keeps it alive across the wait and lets the same one be
// handed back to endReader.
QCoro::Task<void> CompanionCommands::signOutTask(std::shared_ptr<CLIWorker> worker) {
    QPointer<CompanionCommands> self(this);
    std::exception_ptr error;
    try {
        auto logout = models_.gateway->run(Command::logout, worker, {.timeout = 40});
        co_await logout;
    } catch (...) {
        // Any exception is kept rather than passed on, because the steps below must run after a
        // failure too.
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error)
        models_.account->setSignOutError(QStringLiteral("Couldn't sign out: ") +
                                         models_.gateway->note(error));
    const bool failed = models_.account->signOutError().has_value();
    // The day's caches are dropped only after a successful logout; after a failed one the account
    // may still be signed in and its data still applies.
    if (!failed)
        models_.refreshReads->dropDayCaches();
    services_.telemetry->event(QStringLiteral("sign_out"),
                               {{QStringLiteral("outcome"), failed ? "failed" : "ok"}},
                               failed ? TelemetryLevel::error : TelemetryLevel::info);
    // Lowered on both outcomes, otherwise signOut would refuse every later attempt. The refresh
    // also follows both, so the account's status is read again instead of assumed.
    models_.account->setSigningOut(false);
    models_.gateway->endReader(QStringLiteral("account-logout"), worker);
    models_.refreshLoop->refresh();
}
