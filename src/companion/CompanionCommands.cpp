#include "cli/CLIInstaller.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/TerminalCommand.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/RefreshReads.h"
#include "companion/SubModels.h"
#include "companion/WorkloadReads.h"
#include "policy/PolicyAccess.h"
#include "sessions/TerminalLauncher.h"

#include <QPointer>

// The app's commands: launch at login, installing the CLI, the web app, the delegate's windows
// and signing out. Shutting down lives with the model's start-up.

namespace {
PolicySnapshot readPolicy(const CompanionHooks& hooks) {
    return hooks.readPolicy ? hooks.readPolicy() : PolicyAccess::read();
}
} // namespace

void Companion::setHooks(CompanionHooks hooks) {
    hooks_ = services_.takeHooks ? services_.takeHooks(std::move(hooks)) : std::move(hooks);
}

void Companion::setLogin(bool wanted) {
    try {
        if (wanted) {
            auto outcome =
                hooks_.enableLogin ? hooks_.enableLogin() : CompanionHooks::LoginOutcome::enabled;
            if (outcome == CompanionHooks::LoginOutcome::requiresApproval) {
                models_->panel->setNotice(QStringLiteral(
                    "Allow Pelm Corvane in Startup Applications, then turn this on."));
                if (hooks_.openLoginSettings)
                    hooks_.openLoginSettings();
            }
        } else if (hooks_.disableLogin) {
            hooks_.disableLogin();
        }
    } catch (const std::exception& e) {
        models_->panel->setMessage(QStringLiteral("Login setting: ") + QString::fromUtf8(e.what()));
    }
    models_->settings->setLoginEnabled(services_.loginEnabled());
    services_.telemetry->event(QStringLiteral("login_item"),
                               {{QStringLiteral("wanted"), wanted},
                                {QStringLiteral("enabled"), models_->settings->loginEnabled()}},
                               TelemetryLevel::info);
}

void Companion::installCLI() {
    models_->gateway->install(false);
}

void Companion::updateCLI() {
    models_->gateway->install(true);
}

void Companion::installCLIInTerminal() {
    if (readPolicy(hooks_).state != PolicySnapshot::State::unmanagedReady) {
        models_->panel->setMessage(
            QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
        return;
    }
    services_.telemetry->event(QStringLiteral("cli_install_in_terminal"), {}, TelemetryLevel::info);
    openInTerminal(hooks_.installerCommand ? hooks_.installerCommand() : CLIInstaller::command());
}

void Companion::openInTerminal(const QString& command) {
    if (readPolicy(hooks_).state != PolicySnapshot::State::unmanagedReady) {
        models_->panel->setMessage(
            QStringLiteral("This action requires a policy-aware CLI. Contact IT."));
        return;
    }
    if (hooks_.closeMenus)
        hooks_.closeMenus();
    try {
        const QString script = TerminalCommand::script(command);
        if (hooks_.openTerminal)
            hooks_.openTerminal(script);
        else
            TerminalLauncher::open(script);
    } catch (const std::exception& e) {
        models_->panel->setMessage(QStringLiteral("Cannot open Terminal: ") +
                                   QString::fromUtf8(e.what()));
        return;
    }
    models_->refreshLoop->expire();
}

void Companion::openCorvane() {
    const PolicySnapshot policy = readPolicy(hooks_);
    if (!policy.ready())
        return;
    QString base;
    if (auto managed =
            policy.policy ? policy.policy->value(QStringLiteral("UIBaseURL")) : std::nullopt)
        base = *managed;
    else if (const auto& status = models_->account->status(); status && status->origin)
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

void Companion::quit() {
    if (hooks_.quit)
        hooks_.quit(false);
}

void Companion::editConnectors() {
    services_.telemetry->count(QStringLiteral("connectors_opened"));
    if (hooks_.editConnectors)
        hooks_.editConnectors();
}

void Companion::resetOnboarding() {
    services_.telemetry->event(QStringLiteral("onboarding_reopened"), {}, TelemetryLevel::info);
    if (hooks_.resetOnboarding)
        hooks_.resetOnboarding();
}

void Companion::openModels(const QString& harness) {
    models_->harnessActions->dismissConfirmation();
    const QString mode = QStringLiteral("model:") + harness;
    if (models_->panel->extensionMode() == mode) {
        models_->panel->setExtensionMode(std::nullopt);
        return;
    }
    models_->panel->setExtensionMode(mode);
    services_.telemetry->count(QStringLiteral("models_opened"));
    models_->workloads->setSearchText(QString());
    models_->workloads->setModelPickerTab(ModelPickerTab::workloads);
    models_->workloads->setExpandedWorkload(std::nullopt);
    if (models_->modelCatalogs->pickerErrors().count(harness))
        models_->modelCatalogs->setPickerError(harness, std::nullopt);
    models_->modelCatalogs->loadModels(harness, false);
    if (WorkloadReads::choosesWorkloads(harness))
        models_->workloadReads->loadStrategies(harness, true);
}

void Companion::editWorkload(const QString& harness, const std::optional<QString>& workload) {
    if (!hooks_.editWorkload)
        return;
    if (!workload) {
        hooks_.editWorkload(harness, std::nullopt);
        return;
    }
    const auto& details = models_->workloads->workloadDetails();
    if (const auto detail = details.find(*workload); detail != details.end())
        hooks_.editWorkload(harness, detail->second);
}

void Companion::editVistrelKeys() {
    services_.openSearchSetup();
}

void Companion::signOut() {
    // Signing out is the CLI's logout: without a CLI to look for there is nothing to end.
    if (!models_->scope.connected() || !models_->gateway->canRun() ||
        models_->account->signingOut() || models_->menuSignIn->signingIn() || life_.quitting)
        return;
    models_->account->setSigningOut(true);
    models_->refreshLoop->cancelBackground();
    models_->account->setSignOutError(std::nullopt);
    models_->panel->setExtensionMode(std::nullopt);
    models_->harnessActions->bumpRevision();
    signOutTask(models_->gateway->newReader(QStringLiteral("account-logout")));
}

QCoro::Task<void> Companion::signOutTask(std::shared_ptr<CLIWorker> worker) {
    QPointer<Companion> self(this);
    std::exception_ptr error;
    try {
        auto logout = models_->gateway->run(Command::logout, worker, {.timeout = 40});
        co_await logout;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error)
        models_->account->setSignOutError(QStringLiteral("Couldn't sign out: ") +
                                          models_->gateway->note(error));
    const bool failed = models_->account->signOutError().has_value();
    if (!failed)
        models_->refreshReads->dropDayCaches();
    services_.telemetry->event(QStringLiteral("sign_out"),
                               {{QStringLiteral("outcome"), failed ? "failed" : "ok"}},
                               failed ? TelemetryLevel::error : TelemetryLevel::info);
    models_->account->setSigningOut(false);
    models_->gateway->endReader(QStringLiteral("account-logout"), worker);
    refresh();
}

// The history's commands are its reads' own.
void Companion::openRangePicker() {
    models_->history->openRangePicker();
}

void Companion::selectRange(const HistoryRange& range) {
    models_->history->selectRange(range);
}

void Companion::prefetchRange(const HistoryRange& range) {
    models_->history->prefetchRange(range);
}

void Companion::selectGrouping(const UsageGrouping& grouping) {
    models_->history->selectGrouping(grouping);
}

void Companion::selectMetric(HistoryMetric metric) {
    models_->history->selectMetric(metric);
}

void Companion::openGroupBy() {
    models_->history->openGroupBy();
}

void Companion::toggleGroup(const QString& id) {
    models_->history->toggleGroup(id);
}

void Companion::retryChart() {
    models_->history->retryChart();
}

void Companion::retryProductChart(const HistoryRange& range, const QString& sourceID) {
    models_->history->retryProductChart(range, sourceID);
}
