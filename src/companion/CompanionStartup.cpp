/*
 * Builds the companion's sub-models, wires them to each other, restores the day's cached data and
 * starts the first work; sleep, wake and shutdown act on the result. The constructor fills in
 * missing services and calls startUp, which has makeSubModels build the parts before it starts the
 * timer and watchers, and restores the caches before the first refresh. Sub-models get raw
 * pointers, which need the target built first, or lambdas, which look a member up when called and
 * so may name one that is built later. Changes flow back through the changed signals to the charts
 * and rows.
 */
#include "cli/AppFiles.h"
#include "cli/CLIInstaller.h"
#include "cli/CLIWorker.h"
#include "companion/Companion.h"
#include "companion/PanelRows.h"
#include "companion/PreviewSource.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "platform/ChildProcess.h"
#include "sessions/AgentSessionScanner.h"
#include "signin/SignInSheet.h"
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
    // Must be set by the time startUp runs: it is dereferenced there and in makeGateway and
    // makeSignInWatch without a test.
    if (!services_.environment)
        services_.environment = ChildProcess::currentEnvironment();
    if (!services_.scanSessions)
        services_.scanSessions = [](const QString& home, const Environment& environment) {
            return AgentSessionScanner::scan(home, environment, true);
        };
    startUp();
}

// Defaulted here because std::unique_ptr needs the complete type where it destroys its object, and
// the headers included above supply those of the reads, charts and rows.
Companion::~Companion() = default;

void Companion::startUp() {
    // 1. Starting values.
    settings_ = std::make_unique<AppSettings>([this] { return services_.settingsStore(); });
    // Needed before makeSubModels, because makeReads passes this directory on to the spend reads.
    snapshotDirectory_ = AppFiles::directory(services_.home, *services_.environment);
    makeSubModels();

    // 3. Options were taken above; the login item's state.
    settings_->setLoginEnabled(services_.loginEnabled());

    // 4. Sleep and wake.
    if (!services_.sleepWatcher && services_.watchSleep)
        services_.sleepWatcher = SleepWatcher::logind();
    if (services_.sleepWatcher) {
        // A sleep or wake call that comes after the companion is destroyed finds the pointer null
        // and does nothing.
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
        apply(line, true);

    // 8. Restored recently: saved less than the AI-spend interval before launch.
    auto savedAt = SnapshotCache::savedAt(snapshotDirectory_);
    // Without a saved time this is false. A snapshot saved ten minutes before launch gives 600000
    // ms, so 600.0 is compared with the interval.
    usage_->bookkeeping().restoredRecently =
        savedAt && double(savedAt->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();

    // 9. The day's AI spend.
    spend_->restore();

    // 10. The day key of the restored account.
    if (scope_.user())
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
    scope_.gateway = gateway_.get();
    scope_.account = account_.get();
    scope_.selection = selection_.get();
    scope_.clock = services_.clock;
    scope_.calendar = services_.calendar;
    // harnessActions_ is built further down, so the lambda looks it up when called; a call before
    // makeHarnessActions would use a null pointer.
    scope_.revision = [this] {
        return harnessActions_->revision();
    };
    scope_.preview = preview_.get();
    panel_ = std::make_unique<PanelState>();
    makeRefreshLoop();
    workloads_ = std::make_unique<Workloads>();
    makeModelCatalogs();
    makeHarnessActions();
    makeMenuSignIn();
    makeRestartController();
    makeSignInWatch();
    makeReads();
    // Any change of a sub-model may change what the usage section and the rows show: the rows
    // are computed again when next read (the charts drop their memo entries by field, as the
    // reads announce them).
    auto follow = [this] {
        charts_->follow();
        rows_->follow();
    };
    // Connected last, when the senders and rows_ exist. With rows_ as the context object, Qt drops
    // these connections when it is destroyed, so follow is not run on a deleted rows_.
    connect(account_.get(), &Account::changed, rows_.get(), follow);
    connect(gateway_.get(), &CLIGateway::changed, rows_.get(), follow);
    connect(selection_.get(), &HistorySelection::changed, rows_.get(), follow);
    connect(panel_.get(), &PanelState::changed, rows_.get(), follow);
    connect(refreshLoop_.get(), &RefreshLoop::changed, rows_.get(), follow);
    connect(workloads_.get(), &Workloads::changed, rows_.get(), follow);
    connect(modelCatalogs_.get(), &ModelCatalogs::changed, rows_.get(), follow);
    connect(harnessActions_.get(), &HarnessActions::changed, rows_.get(), follow);
    connect(menuSignIn_.get(), &MenuSignIn::changed, rows_.get(), follow);
    connect(restarts_.get(), &RestartController::changed, rows_.get(), follow);
    connect(usage_.get(), &UsageReads::changed, rows_.get(), follow);
    connect(spend_.get(), &SpendReads::changed, rows_.get(), follow);
}

void Companion::makeReads() {
    // Reads the flag at each call, so reads already running see the change that shutdown makes.
    auto quitting = [this] {
        return quitting_;
    };
    UsageReads::Services u;
    u.scope = &scope_;
    u.harnesses = [this] {
        return displayHarnesses();
    };
    u.visible = [this] {
        return visible_;
    };
    u.quitting = quitting;
    // rows_ does not exist yet here, as it takes pointers to the reads and is built after them;
    // landed must not be called before makeReads has set it.
    u.landed = [this] {
        rows_->rememberLayout();
    };
    u.chooseWeek = [this] {
        selection_->setHistoryRange(HistoryRange::week());
        loadSideData();
    };
    usage_ = std::make_unique<UsageReads>(std::move(u));

    SpendReads::Services s;
    s.scope = &scope_;
    s.directory = snapshotDirectory_;
    s.launchedAt = launchedAt_;
    s.quitting = quitting;
    s.landed = [this] {
        rows_->rememberLayout();
    };
    spend_ = std::make_unique<SpendReads>(std::move(s));

    charts_ = std::make_unique<UsageCharts>(&scope_, usage_.get(), spend_.get());

    PanelRows::Services r;
    r.scope = &scope_;
    r.usage = usage_.get();
    r.spend = spend_.get();
    r.charts = charts_.get();
    r.actions = harnessActions_.get();
    r.restarts = restarts_.get();
    r.displayed = [this] {
        return displayHarnesses();
    };
    r.store = [this] {
        return services_.settingsStore();
    };
    rows_ = std::make_unique<PanelRows>(std::move(r));

    WorkloadReads::Services w;
    w.scope = &scope_;
    w.workloads = workloads_.get();
    w.catalogs = modelCatalogs_.get();
    w.actions = harnessActions_.get();
    w.telemetry = services_.telemetry;
    w.quitting = quitting;
    // The hook can be set after construction, so it is looked up at each change; without one the
    // change is still made, only directly.
    w.animate = [this](const std::function<void()>& change) {
        if (hooks_.animate)
            hooks_.animate(change);
        else
            change();
    };
    workloadReads_ = std::make_unique<WorkloadReads>(std::move(w));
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
    // The environment is borrowed through the gateway's resolved() result, and is null until there
    // is one.
    s.cliEnvironment = [gateway]() -> const Environment* {
        return gateway->resolved() ? &gateway->resolved()->environment : nullptr;
    };
    s.signedOut = [this] {
        return !scope_.connected();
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
    // Cleared before refresh, so the code it runs sees the companion awake.
    sleeping_ = false;
    refresh();
}

void Companion::shutdown() {
    if (quitting_)
        return;
    // Set before the cancels, so a read that ends because of them already finds quitting true. A
    // second call stops at the test above.
    quitting_ = true;
    refreshLoop_->stop();
    gateway_->cancel();
    harnessActions_->cancel();
    menuSignIn_->cancelSignIn();
    modelCatalogs_->cancel();
}

// Joins the user and the start of the calendar's day in UTC, so it changes at the calendar's
// midnight and with the account. Two hours ahead of UTC, the time part reads 22:00:00Z of the
// previous date; with no user the time stands alone.
QString Companion::dayKey() const {
    QString user = scope_.user().value_or(QString());
    QDateTime start = scope_.days().startOfDay(scope_.now()).toUTC();
    return user + start.toString(Qt::ISODate);
}
