#include "cli/ClaudeDesktop.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "companion/KeyedRead.h"
#include "companion/PanelRows.h"
#include "companion/PreviewHarnessChanges.h"
#include "companion/PreviewSource.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "sessions/SampleRestarts.h"
#include "signin/SignInSheet.h"
#include "usage/RefreshSchedule.h"

#include <QDir>
#include <QPointer>

// The onboarding's preview model: the sample account in memory, clicks simulated, nothing run,
// watched, timed or stored.

namespace {

// The shell's hooks as the preview keeps them: what they read (the policy, the installer's
// command, the web origin) and the level feedback stay; the browser, the terminal, the delegate
// and the login item reach nothing outside, the login item only storing its switch in `login`.
CompanionHooks previewHooks(CompanionHooks hooks, std::shared_ptr<bool> login) {
    CompanionHooks kept;
    kept.readPolicy = std::move(hooks.readPolicy);
    kept.installerCommand = std::move(hooks.installerCommand);
    kept.webOrigin = std::move(hooks.webOrigin);
    kept.haptic = std::move(hooks.haptic);
    kept.enableLogin = [login] {
        *login = true;
        return CompanionHooks::LoginOutcome::enabled;
    };
    kept.disableLogin = [login] {
        *login = false;
    };
    kept.openTerminal = [](const QString&) {
    };
    return kept;
}

// What the preview is given in place of the machine: a recorder that keeps nothing, a settings
// store that writes nowhere, a search shortcut taken without registering it, no search setup, no
// sleep watch, no CLI to look for (so no model catalog is loaded and the menu never signs in),
// hooks that reach nothing outside, agent switches that only move on screen and restarts that
// show a sample.
CompanionServices previewServices(CompanionServices services) {
    services.telemetry = &CompanionTelemetry::silent();
    services.sleepWatcher.reset();
    services.watchSleep = false;
    if (services.home.isEmpty())
        services.home = QDir::homePath();
    if (!services.environment)
        services.environment = Environment{};
    services.withoutCLI = true;
    services.searchNeedsSetup = [] {
        return false;
    };
    services.setSearchShortcut = [](const std::optional<SearchShortcut>&) {
        return true;
    };
    services.openSearchSetup = [] {
    };
    services.settingsStore = [] {
        return std::optional<UserDefaults>();
    };
    // The login item only stores the switch.
    auto login = std::make_shared<bool>(false);
    services.loginEnabled = [login] {
        return *login;
    };
    services.takeHooks = [login](CompanionHooks hooks) {
        return previewHooks(std::move(hooks), login);
    };
    services.harnessChanges = std::make_shared<PreviewHarnessChanges>();
    services.restartSource = std::make_shared<SampleRestarts>();
    return services;
}

} // namespace

Companion::Companion(PreviewTag, const PreviewFixture::Snapshot& snapshot,
                     CompanionServices services, QObject* parent)
    : QObject(parent), services_(previewServices(std::move(services))) {
    preview_ = std::make_unique<PreviewSource>();
    // The starting values of a real model; the settings are read, never written.
    settings_ = std::make_unique<AppSettings>([this] { return services_.settingsStore(); });
    makeSubModels();
    setHooks({});

    using UsageField = UsageReads::Field;
    account_->setStatus(snapshot.status);
    usage_->change(UsageField::usage, [&](UsageState& s) { s.usage = snapshot.usage; });
    harnessActions_->setHarnesses(ClaudeDesktop::inject(snapshot.harnesses));
    usage_->change(UsageField::harnessUsage,
                   [&](UsageState& s) { s.harnessUsage = snapshot.harnessUsage; });
    workloads_->setStrategySets(snapshot.strategySets);
    modelCatalogs_->preset(snapshot.modelChoices);
    spend_->change(SpendReads::Field::aiSpend,
                   [&](SpendState& s) { s.aiSpend = snapshot.aiSpend; });
    usage_->change(UsageField::rangeUsage,
                   [&](UsageState& s) { s.rangeUsage = snapshot.rangeUsage; });
    selection_->setHistoryRange(HistoryRange::week());
}

void Companion::loadPreviewRange(const HistoryRange& range) {
    const std::int64_t key = scope_.keyOf(range);
    if (!preview_ || key == 1 || usage_->state().rangeUsage.count(key))
        return;
    std::optional<Usage> made = preview_->rangeUsage(range, scope_.now(), scope_.days());
    usage_->change(UsageReads::Field::rangeUsage, [&](UsageState& s) {
        if (made)
            s.rangeUsage.insert_or_assign(key, *made);
        else
            s.rangeUsage.erase(key);
    });
}
