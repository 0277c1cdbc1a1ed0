#include "companion/Companion.h"

#include "cli/AppFiles.h"
#include "cli/ClaudeDesktop.h"
#include "cli/LiquidGlass.h"
#include "companion/HistoryReads.h"
#include "companion/PanelRows.h"
#include "companion/PreviewHarnessChanges.h"
#include "companion/PreviewSource.h"
#include "companion/RefreshReads.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "platform/ChildProcess.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/SampleRestarts.h"
#include "signin/SignInSheet.h"
#include "usage/RefreshSchedule.h"
#include "usage/SameDayFile.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

#include <QDir>
#include <QPointer>

// The model's life: construction in its fixed order (the live model and the onboarding's
// preview), sleep and wake, the panel shown and the tick's scan, shutdown; the values derived
// across the sub-models, the settings switches that reach further and the panel's close.

Companion::Companion(LaunchOptions options, CompanionServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), options_(std::move(options)) {
    if (services_.home.isEmpty())
        services_.home = QDir::homePath();
    if (!services_.environment)
        services_.environment = ChildProcess::currentEnvironment();
    if (!services_.scanSessions)
        services_.scanSessions = [](const QString& home, const Environment& environment) {
            return AgentSessionScanner::scan(home, environment, true);
        };
    startUp();
}

Companion::~Companion() = default;

void Companion::startUp() {
    // 1. Starting values.
    settings_ = std::make_unique<AppSettings>([this] { return services_.settingsStore(); });
    snapshotDirectory_ = AppFiles::directory(services_.home, *services_.environment);
    makeSubModels();

    // 3. Options were taken above; the login item's state.
    settings_->setLoginEnabled(services_.loginEnabled());

    // 4. Sleep and wake.
    if (!services_.sleepWatcher && services_.watchSleep)
        services_.sleepWatcher = SleepWatcher::logind();
    if (services_.sleepWatcher) {
        QPointer<Companion> self(this);
        services_.sleepWatcher->start(
            [self] {
                if (self)
                    self->sleep();
            },
            [self] {
                if (self)
                    self->wake();
            });
    }

    // 5. The 5 s tick; its first firing comes 5 s from now.
    refreshLoop_->start();

    // 6. Sign-in folders, with the files there now as the baseline.
    signInWatch_->start();

    // 7. The day's cached snapshot, without the temporaries of a write killed half-way.
    for (const QString& name : {SnapshotCache::fileName, SpendCache::fileName})
        SameDayFile::removeTemporaries(snapshotDirectory_, name);
    for (const SnapshotLine& line :
         SnapshotCache::load(snapshotDirectory_, scope_.now(), scope_.days()))
        refreshReads_->apply(line, true);

    // 8. Restored recently: saved less than the AI-spend interval before launch.
    auto savedAt = SnapshotCache::savedAt(snapshotDirectory_);
    usage_->bookkeeping().restoredRecently =
        savedAt && double(savedAt->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();

    // 9. The day's AI spend.
    spend_->restore();

    // 10. The day key of the restored account.
    if (scope_.user())
        account_->setUsageDay(refreshReads_->dayKey());

    // 11. First work.
    refresh();
    scanSessions();
}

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

// The onboarding's preview model: the sample account in memory, clicks simulated, nothing run,
// watched, timed or stored.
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

void Companion::sleep() {
    sleeping_ = true;
}

void Companion::wake() {
    sleeping_ = false;
    refresh();
}

void Companion::shutdown() {
    if (quitting_)
        return;
    quitting_ = true;
    refreshLoop_->stop();
    gateway_->cancel();
    harnessActions_->cancel();
    menuSignIn_->cancelSignIn();
    modelCatalogs_->cancel();
}

bool Companion::applyLine(const SnapshotLine& line, bool cached) {
    return refreshReads_->apply(line, cached);
}

QString Companion::ledgerPath() const {
    return snapshotDirectory_ + QStringLiteral("/settings-changes.json");
}

void Companion::scanSessions() {
    restarts_->scanSessions();
}

void Companion::panelVisible(bool shown) {
    visible_ = shown;
    if (!shown)
        return;
    scanSessions();
    refreshOnOpen();
}

void Companion::menuOpened() {
    visible_ = true;
    services_.telemetry->count(QStringLiteral("menu_opened"));
    scanSessions();
    refreshOnOpen();
}

// Opening the panel or the menu refreshes a signed-out model at once, a signed-in one when its
// data has aged.
void Companion::refreshOnOpen() {
    if (!scope_.connected() ||
        RefreshSchedule::shouldRefreshOnOpen(refreshLoop_->secondsSinceRefresh()))
        refresh();
    spend_->loadBase();
}

std::vector<Harness> Companion::displayHarnesses() const {
    std::vector<Harness> shown;
    for (const Harness& h : harnessActions_->harnesses())
        if (h.installed || h.connected)
            shown.push_back(h);
    return shown;
}

bool Companion::rangeSettled() const {
    // Settled once there is no default-range probe to wait for.
    return selection_->pickedRange() || usage_->state().defaultRangeDecided || !scope_.canRead();
}

bool Companion::useLiquidGlass() const {
    return LiquidGlass::isActive(settings_->glassEnabled(), LiquidGlass::osSupported(),
                                 LiquidGlass::compiledIn);
}

void Companion::setHistoryRange(const HistoryRange& range) {
    selection_->setHistoryRange(range);
}

void Companion::prefetchModelCatalogs() {
    if (quitting_ || !scope_.connected())
        return;
    modelCatalogs_->prefetchModelCatalogs();
}

void Companion::setTelemetryEnabled(bool on) {
    settings_->setTelemetryEnabled(on);
    services_.telemetry->setEnabled(on);
}

bool Companion::setSearchShortcut(const std::optional<SearchShortcut>& shortcut) {
    if (!services_.setSearchShortcut(shortcut))
        return false;
    settings_->setSearchShortcut(shortcut);
    return true;
}

void Companion::setSearch(bool wanted) {
    QString outcome;
    if (!wanted || !services_.searchNeedsSetup()) {
        settings_->setSearchEnabled(wanted);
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
          TelemetryValue(settings_->searchAvailable() && settings_->searchEnabled())},
         {QStringLiteral("outcome"), TelemetryValue(outcome)}},
        TelemetryLevel::info);
}

// The panel's close reaches several owners of its transient state: the panel state, the agent
// switch's confirmation and the restart confirmations.
void Companion::resetPanelForCloseAll() {
    panel_->setExtensionMode(std::nullopt);
    harnessActions_->dismissConfirmation();
    panel_->setConfirmingSignOut(false);
    panel_->setActiveHover(std::nullopt);
}

void Companion::resetPanelAfterClose() {
    panel_->setExtensionMode(std::nullopt);
    harnessActions_->dismissConfirmation();
    restarts_->dismissConfirmations();
    panel_->setConfirmingSignOut(false);
}
