#include "companion/Companion.h"

#include "cli/AppFiles.h"
#include "cli/ClaudeDesktop.h"
#include "companion/CompanionCommands.h"
#include "companion/HistoryReads.h"
#include "companion/PanelRows.h"
#include "companion/PreviewFixture.h"
#include "companion/PreviewHarnessChanges.h"
#include "companion/PreviewSource.h"
#include "companion/RefreshReads.h"
#include "companion/SpendReads.h"
#include "companion/SubModels.h"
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
// across the sub-models. The commands are CompanionCommands' and the history's reads'.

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

Account* Companion::accountObject() const {
    return models_->account.get();
}
AppSettings* Companion::settingsObject() const {
    return models_->settings.get();
}

const SubModels& Companion::subModels() const {
    return *models_;
}

CompanionCommands& Companion::commands() const {
    return *commands_;
}

QDateTime Companion::currentTime() const {
    return models_->scope.now();
}

Calendar Companion::localCalendar() const {
    return models_->scope.days();
}

void Companion::startUp() {
    // 1. Starting values and the sub-models.
    snapshotDirectory_ = AppFiles::directory(services_.home, *services_.environment);
    models_ = std::make_unique<SubModels>(SubModels::Inputs{
        services_, life_, hooks_, options_.cli, nullptr, snapshotDirectory_, launchedAt_});
    commands_ = std::make_unique<CompanionCommands>(*models_, services_, life_, hooks_);

    // 3. Options were taken above; the login item's state.
    models_->settings->setLoginEnabled(services_.loginEnabled());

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
    models_->refreshLoop->start();

    // 6. Sign-in folders, with the files there now as the baseline.
    models_->signInWatch->start();

    // 7. The day's cached snapshot, without the temporaries of a write killed half-way.
    for (const QString& name : {SnapshotCache::fileName, SpendCache::fileName})
        SameDayFile::removeTemporaries(snapshotDirectory_, name);
    for (const SnapshotLine& line :
         SnapshotCache::load(snapshotDirectory_, models_->scope.now(), models_->scope.days()))
        models_->refreshReads->apply(line, true);

    // 8. Restored recently: saved less than the AI-spend interval before launch.
    auto savedAt = SnapshotCache::savedAt(snapshotDirectory_);
    models_->usage->bookkeeping().restoredRecently =
        savedAt && double(savedAt->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();

    // 9. The day's AI spend.
    models_->spend->restore();

    // 10. The day key of the restored account.
    if (models_->scope.user())
        models_->account->setUsageDay(models_->refreshReads->dayKey());

    // 11. First work.
    models_->refreshLoop->refresh();
    models_->restarts->scanSessions();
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
    models_ = std::make_unique<SubModels>(SubModels::Inputs{
        services_, life_, hooks_, options_.cli, preview_.get(), snapshotDirectory_, launchedAt_});
    commands_ = std::make_unique<CompanionCommands>(*models_, services_, life_, hooks_);
    setHooks({});

    using UsageField = UsageReads::Field;
    models_->account->setStatus(snapshot.status);
    models_->usage->change(UsageField::usage, [&](UsageState& s) { s.usage = snapshot.usage; });
    models_->harnessActions->setHarnesses(ClaudeDesktop::inject(snapshot.harnesses));
    models_->usage->change(UsageField::harnessUsage,
                           [&](UsageState& s) { s.harnessUsage = snapshot.harnessUsage; });
    models_->workloads->setStrategySets(snapshot.strategySets);
    models_->workloads->setWorkloadDetails(snapshot.workloadDetails);
    models_->modelCatalogs->preset(snapshot.modelChoices);
    models_->spend->change(SpendReads::Field::aiSpend,
                           [&](SpendState& s) { s.aiSpend = snapshot.aiSpend; });
    models_->usage->change(UsageField::rangeUsage,
                           [&](UsageState& s) { s.rangeUsage = snapshot.rangeUsage; });
    models_->selection->setHistoryRange(HistoryRange::week());
}

void Companion::sleep() {
    life_.sleeping = true;
}

void Companion::wake() {
    life_.sleeping = false;
    models_->refreshLoop->refresh();
}

void Companion::shutdown() {
    if (life_.quitting)
        return;
    life_.quitting = true;
    models_->refreshLoop->stop();
    models_->gateway->cancel();
    models_->harnessActions->cancel();
    models_->menuSignIn->cancelSignIn();
    models_->modelCatalogs->cancel();
}

void Companion::panelVisible(bool shown) {
    life_.visible = shown;
    if (!shown)
        return;
    models_->restarts->scanSessions();
    refreshOnOpen();
}

void Companion::menuOpened() {
    life_.visible = true;
    services_.telemetry->count(QStringLiteral("menu_opened"));
    models_->restarts->scanSessions();
    refreshOnOpen();
}

// Opening the panel or the menu refreshes a signed-out model at once, a signed-in one when its
// data has aged.
void Companion::refreshOnOpen() {
    if (!models_->scope.connected() ||
        RefreshSchedule::shouldRefreshOnOpen(models_->refreshLoop->secondsSinceRefresh()))
        models_->refreshLoop->refresh();
    models_->spend->loadBase();
}

bool Companion::rangeSettled() const {
    // Settled once there is no default-range probe to wait for.
    return models_->selection->pickedRange() || models_->usage->state().defaultRangeDecided ||
           !models_->scope.canRead();
}

void Companion::setHooks(CompanionHooks hooks) {
    hooks_ = services_.takeHooks ? services_.takeHooks(std::move(hooks)) : std::move(hooks);
}
