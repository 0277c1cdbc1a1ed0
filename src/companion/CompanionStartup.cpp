#include "cli/AppFiles.h"
#include "cli/CLIInstaller.h"
#include "cli/CLIWorker.h"
#include "companion/Companion.h"
#include "platform/ChildProcess.h"
#include "sessions/AgentSessionScanner.h"
#include "usage/RefreshSchedule.h"
#include "usage/SameDayFile.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

#include <QDir>
#include <QPointer>

// Construction in its fixed order, sleep and wake, and shutdown.

Companion::Companion(LaunchOptions options, CompanionServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), options_(std::move(options)) {
    if (services_.home.isEmpty())
        services_.home = QDir::homePath();
    if (!services_.environment)
        services_.environment = ChildProcess::currentEnvironment();
    if (!services_.scanSessions)
        services_.scanSessions = [](const QString& home, const Environment& environment) {
            AgentSessionScanner::Environment hash;
            for (const auto& [name, value] : environment)
                hash.insert(name, value);
            return AgentSessionScanner::scan(home, hash, true);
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
    constructed_ = true;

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
    for (const SnapshotLine& line : SnapshotCache::load(snapshotDirectory_, now(), calendar()))
        apply(line, true);

    // 8. Restored recently: saved less than the AI-spend interval before launch.
    auto savedAt = SnapshotCache::savedAt(snapshotDirectory_);
    usage_.restoredRecently =
        savedAt && double(savedAt->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();

    // 9. The day's AI spend.
    restoreSpend();

    // 10. The day key of the restored account.
    if (signedInUser())
        account_->setUsageDay(dayKey());

    // 11. First work.
    refresh();
    scanSessions();
}

// The sub-models, each before the ones that write to it.
void Companion::makeSubModels() {
    account_ = std::make_unique<Account>();
    selection_ = std::make_unique<HistorySelection>();
    makeGateway();
    panel_ = std::make_unique<PanelState>();
    makeRefreshLoop();
    workloads_ = std::make_unique<Workloads>();
    makeModelCatalogs();
    makeHarnessActions();
    makeMenuSignIn();
    makeRestartController();
    makeSignInWatch();
    // Memo tables never outlive the data they were computed from: any change of a sub-model
    // starts a new generation of the panel's rows.
    auto bump = [this] {
        rowsMemo_.changed();
    };
    connect(this, &Companion::changed, this, bump);
    connect(account_.get(), &Account::changed, this, bump);
    connect(gateway_.get(), &CLIGateway::changed, this, bump);
    connect(selection_.get(), &HistorySelection::changed, this, bump);
    connect(panel_.get(), &PanelState::changed, this, bump);
    connect(refreshLoop_.get(), &RefreshLoop::changed, this, bump);
    connect(workloads_.get(), &Workloads::changed, this, bump);
    connect(modelCatalogs_.get(), &ModelCatalogs::changed, this, bump);
    connect(harnessActions_.get(), &HarnessActions::changed, this, bump);
    connect(menuSignIn_.get(), &MenuSignIn::changed, this, bump);
    connect(restarts_.get(), &RestartController::changed, this, bump);
}

void Companion::makeGateway() {
    CLIGateway::Services s;
    s.clock = services_.clock;
    s.locate = services_.locate;
    s.override = options_.cli;
    s.withoutCLI = services_.withoutCLI;
    s.environment = *services_.environment;
    s.home = services_.home;
    s.telemetry = services_.telemetry;
    QPointer<Companion> self(this);
    // The CLI's environment may name another configuration home.
    s.located = [self] {
        if (self && self->signInWatch_)
            self->signInWatch_->watch();
    };
    // The hooks are set after construction.
    s.installerCommand = [self] {
        return self && self->hooks_.installerCommand ? self->hooks_.installerCommand()
                                                     : CLIInstaller::command();
    };
    s.installed = [self] {
        if (!self)
            return;
        self->refreshLoop_->expire();
        self->refresh();
    };
    gateway_ = std::make_unique<CLIGateway>(std::move(s));
}

void Companion::makeSignInWatch() {
    SignInFolderWatch::Services s;
    s.scheduler = services_.scheduler;
    s.home = services_.home;
    s.environment = *services_.environment;
    CLIGateway* gateway = gateway_.get();
    s.cliEnvironment = [gateway]() -> const SignInFolderWatch::Environment* {
        return gateway->resolved() ? &gateway->resolved()->environment : nullptr;
    };
    s.signedOut = [this] {
        return !isConnected();
    };
    s.refreshing = [this] {
        return refreshLoop_->refreshing();
    };
    s.refresh = [this] {
        refresh();
    };
    signInWatch_ = std::make_unique<SignInFolderWatch>(std::move(s));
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

QString Companion::dayKey() const {
    QString user = signedInUser().value_or(QString());
    QDateTime start = calendar().startOfDay(now()).toUTC();
    return user + start.toString(Qt::ISODate);
}
