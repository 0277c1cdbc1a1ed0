/*
 * Builds the model's parts in dependency order and wires them together through callbacks. Each
 * make function fills a Services struct and moves it into the new part. Raw pointers are copied at
 * that moment, so the part they point to has to exist already, while lambdas look members up when
 * they are called and may name parts built later. makeSubModels runs the sequence and ends by
 * connecting the change signals to the charts and rows. Many callbacks hold a QPointer to the
 * model and give a neutral answer once it is gone.
 */
#include "cli/BackgroundAgentPreset.h"
#include "cli/CLIError.h"
#include "cli/CLIInstaller.h"
#include "cli/CLIWorker.h"
#include "cli/SignInPreset.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "companion/PanelRows.h"
#include "companion/RefreshReads.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "policy/PolicyAccess.h"
#include "signin/SignInSheet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

// The sub-models the model owns, each made with what it takes from the model and the others:
// the gateway, the refresh loop's wiring (when it refreshes and what it calls to read), the
// reads, the sign-in watch, the restart controller and the harness engines (the action queue,
// the model catalogs and the menu sign-in), which share the model's CLI search, quit state and
// note. Each publishes its own state.

// The sub-models, each before the ones that write to it.
void Companion::makeSubModels() {
    // The order matters because later steps copy raw pointers from earlier ones: the refresh loop
    // takes the gateway and the panel, the harness actions take the panel, the workloads and the
    // catalogs, and makeReads takes nearly everything. Moving a step above one it depends on would
    // hand over a null pointer without a compile error.
    account_ = std::make_unique<Account>();
    selection_ = std::make_unique<HistorySelection>();
    makeGateway();
    scope_.gateway = gateway_.get();
    scope_.account = account_.get();
    scope_.selection = selection_.get();
    scope_.clock = services_.clock;
    scope_.calendar = services_.calendar;
    // harnessActions_ does not exist yet at this point. The lambda looks it up on each call, so
    // the scope can be filled now, provided nobody asks for the revision before makeHarnessActions
    // has run.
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
        // The charts follow before the rows, since the rows are built on the charts and should not
        // be marked for recomputing ahead of them.
        charts_->follow();
        rows_->follow();
    };
    // rows_ is the context object of these connections, so Qt drops them when the rows are
    // destroyed. That is also why they are made after makeReads, which creates rows_ and charts_.
    // A new sub-model whose state shows in the panel needs its own connection here.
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
        // The watch is made several steps after the gateway, so a CLI located before then finds
        // signInWatch_ null and skips the call.
        if (self && self->signInWatch_)
            self->signInWatch_->watch();
    };
    // The hooks are set after construction.
    s.installerCommand = [self] {
        // The hook is looked up each time a command is wanted, so one set later still takes
        // effect. With no hook, or no model, the installer's own command is used.
        return self && self->hooks_.installerCommand ? self->hooks_.installerCommand()
                                                     : CLIInstaller::command();
    };
    s.installed = [self] {
        if (!self)
            return;
        // The loop is expired before the refresh is asked for, so data read before the
        // installation does not count as recent enough to skip it.
        self->refreshLoop_->expire();
        self->refresh();
    };
    gateway_ = std::make_unique<CLIGateway>(std::move(s));
}

void Companion::makeRefreshLoop() {
    QPointer<Companion> self(this);
    RefreshLoop::Services s;
    s.gateway = gateway_.get();
    s.panel = panel_.get();
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    s.revision = [self] {
        return self ? self->harnessActions_->revision() : 0;
    };
    // Refreshing is held back while a harness action, a sign-in or a sign-out is under way and
    // during quitting. A model that is gone also answers true, which keeps the loop from starting
    // anything new.
    s.held = [self] {
        return !self || self->harnessActions_->busy() || self->menuSignIn_->signingIn() ||
               self->account_->signingOut() || self->quitting_;
    };
    s.visible = [self] {
        return self && self->visible_;
    };
    s.sleeping = [self] {
        return self && self->sleeping_;
    };
    s.syncWanted = [self] {
        if (!self || !self->scope_.connected())
            return false;
        // Wanted when the account is connected and at least one harness is too. Two installed
        // harnesses with neither connected give false.
        const auto& rows = self->harnessActions_->harnesses();
        return std::any_of(rows.begin(), rows.end(), [](const Harness& h) { return h.connected; });
    };
    // Without a CLI the loop has nothing to refresh from.
    if (gateway_->canRun()) {
        // Both functions stay unset when the gateway cannot run a CLI. refreshReads_ is made
        // later, in makeReads, and is looked up when the loop calls. The nullopt leaves out the
        // window set that the history reads pass to the same streamSnapshot through streamWindows.
        s.snapshot = [self](int captured, std::shared_ptr<CLIWorker> worker) {
            return self->refreshReads_->streamSnapshot(captured, std::move(worker), std::nullopt);
        };
        s.separateReads = [self](int captured, std::vector<std::shared_ptr<CLIWorker>> workers) {
            return self->refreshReads_->separateReads(captured, std::move(workers));
        };
    }
    s.dropCached = [self] {
        if (self)
            self->usage_->change(UsageReads::Field::cachedUsage,
                                 [](UsageState& usage) { usage.cachedUsage.clear(); });
    };
    // The controller decides whether a scan is due: the panel, listed rows, the ledger or the
    // signal folder.
    s.ticked = [self] {
        if (self && self->restarts_->scanIsDue(self->visible_))
            self->scanSessions();
    };
    // The recorder is captured directly instead of through the model, so it has to outlive the
    // refresh loop.
    CompanionTelemetry* telemetry = services_.telemetry;
    s.telemetry = [telemetry](const QString& name, const TelemetryFields& fields,
                              const std::optional<TelemetryFailure>& error) {
        telemetry->result(name, fields, error);
    };
    refreshLoop_ = std::make_unique<RefreshLoop>(std::move(s));
}

// Builds the reads from the bottom up: usage and spend, the charts over both, the rows over the
// charts, then history, workload reads and refresh reads. The dependencies also run backwards, as
// usage calls rows_ and history_, and history calls workloadReads_ and refreshReads_. Those
// backward calls go through lambdas, so none of them may be made from a constructor here. The
// lambdas hold a plain this, so they are valid only as long as the model.
void Companion::makeReads() {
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
    u.landed = [this] {
        rows_->rememberLayout();
    };
    u.chooseWeek = [this] {
        // The selection moves first, so side data loaded for the selected range is that of the
        // week.
        selection_->setHistoryRange(HistoryRange::week());
        history_->loadSideData();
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

    HistoryReads::Services h;
    h.scope = &scope_;
    h.panel = panel_.get();
    h.usage = usage_.get();
    h.spend = spend_.get();
    h.charts = charts_.get();
    h.rows = rows_.get();
    h.refreshLoop = refreshLoop_.get();
    h.telemetry = services_.telemetry;
    h.scheduler = services_.scheduler;
    h.rollOverDay = [this] {
        refreshReads_->rollOverDay();
    };
    h.agentReads = [this] {
        workloadReads_->loadDue(displayHarnesses());
        prefetchModelCatalogs();
    };
    h.streamWindows = [this](int revision, std::shared_ptr<CLIWorker> worker,
                             std::set<std::int64_t> windows) {
        return refreshReads_->streamSnapshot(revision, std::move(worker), std::move(windows));
    };
    history_ = std::make_unique<HistoryReads>(std::move(h));

    WorkloadReads::Services w;
    w.scope = &scope_;
    w.workloads = workloads_.get();
    w.catalogs = modelCatalogs_.get();
    w.actions = harnessActions_.get();
    w.telemetry = services_.telemetry;
    w.quitting = quitting;
    // The change has to be applied whether or not there is an animation. With a hook set, calling
    // it becomes the hook's duty; without one it runs here directly.
    w.animate = [this](const std::function<void()>& change) {
        if (hooks_.animate)
            hooks_.animate(change);
        else
            change();
    };
    workloadReads_ = std::make_unique<WorkloadReads>(std::move(w));

    RefreshReads::Services f;
    f.scope = &scope_;
    f.usage = usage_.get();
    f.spend = spend_.get();
    f.workloads = workloads_.get();
    f.workloadReads = workloadReads_.get();
    f.catalogs = modelCatalogs_.get();
    f.actions = harnessActions_.get();
    f.refreshLoop = refreshLoop_.get();
    f.history = history_.get();
    f.telemetry = services_.telemetry;
    f.directory = snapshotDirectory_;
    f.harnesses = [this] {
        return displayHarnesses();
    };
    f.prefetchCatalogs = [this] {
        prefetchModelCatalogs();
    };
    refreshReads_ = std::make_unique<RefreshReads>(std::move(f));
}

void Companion::makeSignInWatch() {
    SignInFolderWatch::Services s;
    s.scheduler = services_.scheduler;
    s.home = services_.home;
    s.environment = *services_.environment;
    CLIGateway* gateway = gateway_.get();
    // Null until the gateway has resolved a CLI. Otherwise this is a pointer to the environment
    // and not a copy, so it should be asked for again at each use instead of being kept.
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

void Companion::makeRestartController() {
    RestartController::Services s;
    s.harnessEnvironment = [this] {
        return gateway().harnessEnvironment();
    };
    s.scan = services_.scanSessions;
    // The hooks are tested at each call, not when the controller is made, so an unset hook makes
    // the request do nothing and one set later works without rebuilding the controller.
    s.haptic = [this] {
        if (hooks_.haptic)
            hooks_.haptic();
    };
    s.openURL = [this](const QString& url) {
        if (hooks_.openURL)
            hooks_.openURL(QUrl(url));
    };
    s.home = services_.home;
    s.ledgerDirectory = snapshotDirectory_;
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    s.source = services_.restartSource;
    restarts_ = std::make_unique<RestartController>(std::move(s));
}

void Companion::makeModelCatalogs() {
    QPointer<Companion> self(this);
    ModelCatalogs::Services s;
    shareWithEngine(s);
    // displayHarnesses reads harnessActions_, which is made right after the catalogs because it
    // takes a pointer to them. The list can therefore be asked for only once both exist.
    s.harnesses = [self] {
        return self ? self->displayHarnesses() : std::vector<Harness>{};
    };
    s.account = [self]() -> std::optional<QString> {
        return self ? self->scope_.user() : std::nullopt;
    };
    s.clock = services_.clock;
    modelCatalogs_ = std::make_unique<ModelCatalogs>(std::move(s));
}

// The engines locate the CLI through the model's one search; a model that is gone cancels.
std::function<QCoro::Task<ResolvedCLI>()> Companion::locateForEngines() {
    QPointer<Companion> self(this);
    // The inner lambda is the coroutine and gets the model as a parameter, because parameters are
    // copied into the coroutine frame. Captures stay in the lambda object, which may be destroyed
    // while the task is suspended. The cancelled error is thrown inside the coroutine, so it
    // reaches the caller when the task is awaited.
    return [self]() -> QCoro::Task<ResolvedCLI> {
        return [](QPointer<Companion> owner) -> QCoro::Task<ResolvedCLI> {
            if (!owner)
                throw CLIError::cancelled();
            auto locating = owner->gateway().cli();
            co_return co_await locating;
        }(self);
    };
}

// What every engine takes from the model alike: the CLI search (none where there is no CLI),
// the quit state, the error note and, where the engine asks for them, the sign-in state, the
// CLI's success and the telemetry.
template <typename Services> void Companion::shareWithEngine(Services& s) {
    QPointer<Companion> self(this);
    // Left unset when there is no CLI to run, so an engine has to test locate before calling it.
    if (gateway_->canRun())
        s.locate = locateForEngines();
    s.quitting = [self] {
        return !self || self->quitting_;
    };
    // With the model alive the gateway notes the error and supplies the text. Once it is gone, the
    // static describe still gives a text but there is no state left to note it in.
    s.note = [self](const std::exception_ptr& error) {
        return self ? self->gateway_->note(error) : CLIGateway::describe(error);
    };
    // The requires checks let one template serve Services structs with different members. An
    // engine opts in by declaring a member of that name, and one that lacks it compiles without
    // the branch. A misspelt member is therefore skipped silently.
    if constexpr (requires { s.signedIn; })
        s.signedIn = [self] {
            return self && self->scope_.connected();
        };
    if constexpr (requires { s.cliSucceeded; })
        s.cliSucceeded = [self] {
            if (self)
                self->gateway_->setCLIProblem(std::nullopt);
        };
    if constexpr (requires { s.telemetry; }) {
        CompanionTelemetry* telemetry = services_.telemetry;
        s.telemetry = [telemetry](const QString& name, const TelemetryFields& fields,
                                  const std::optional<TelemetryFailure>& error) {
            telemetry->result(name, fields, error);
        };
    }
}
// The template is defined in this source file, so another translation unit can link only to
// versions emitted here. This line emits the one for ModelCatalogs.
template void Companion::shareWithEngine(ModelCatalogs::Services&);

void Companion::makeHarnessActions() {
    QPointer<Companion> self(this);
    HarnessActions::Services s;
    shareWithEngine(s);
    s.harnessEnvironment = [self]() -> QCoro::Task<Environment> {
        return [](QPointer<Companion> owner) -> QCoro::Task<Environment> {
            // Unlike the CLI search, which throws a cancelled error for a model that is gone, this
            // gives an empty environment. The model is again a parameter, so that it lives in the
            // coroutine frame.
            if (!owner)
                co_return Environment{};
            auto reading = owner->gateway().harnessEnvironment();
            co_return co_await reading;
        }(self);
    };
    // Answers at once from what the gateway has already resolved and does not start a search.
    // nullopt means that no CLI has been resolved yet or that the model is gone.
    s.desktopEnvironment = [self]() -> std::optional<Environment> {
        if (!self || !self->gateway_->resolved())
            return std::nullopt;
        return self->gateway_->resolved()->harnessEnvironment();
    };
    s.home = services_.home;
    // Takes the folder of the ledger file: "/a/b/settings-changes.json" gives "/a/b". Going
    // through ledgerPath keeps this in step if the file is ever moved.
    s.ledgerDirectory = QFileInfo(ledgerPath()).path();
    s.scanSessions = [self] {
        // A request that arrives during a running scan is dropped, not queued.
        if (self && !self->restarts_->scanningSessions())
            self->scanSessions();
    };
    s.refresh = [self] {
        if (self)
            self->refresh();
    };
    s.prefetchModels = [self] {
        if (self)
            self->prefetchModelCatalogs();
    };
    s.changes = services_.harnessChanges;
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    s.panel = panel_.get();
    s.workloads = workloads_.get();
    s.catalogs = modelCatalogs_.get();
    harnessActions_ = std::make_unique<HarnessActions>(std::move(s));
}

void Companion::queueBackgroundAgent() {
    harnessActions_->enqueue(HarnessAction::enableBackgroundAgent(), PolicyAccess::read());
}

void Companion::makeMenuSignIn() {
    QPointer<Companion> self(this);
    MenuSignIn::Services s;
    shareWithEngine(s);
    s.preset = [] {
        return SignInPreset::current(QCoreApplication::arguments());
    };
    s.started = [self] {
        if (!self)
            return;
        // A new sign-in moves on the revision that the refresh loop and the scope also read, so
        // work that captured the earlier number can be told apart. The error of a previous
        // sign-out no longer applies and is cleared.
        self->harnessActions_->bumpRevision();
        self->account_->setSignOutError(std::nullopt);
    };
    s.refresh = [self] {
        if (self)
            self->refresh();
    };
    s.backgroundAgentWanted = &BackgroundAgentPreset::enabledNow;
    s.queueBackgroundAgent = [self] {
        if (self)
            self->queueBackgroundAgent();
    };
    // The sheet finds a managed sign-in's link in the login's output and opens it.
    if (!signInSheet_) {
        SignInSheet::Hooks sheetHooks;
        // The app's browser, like every other link the model opens.
        sheetHooks.openURL = [self](const QUrl& url) {
            if (self && self->hooks_.openURL)
                self->hooks_.openURL(url);
        };
        signInSheet_ = std::make_unique<SignInSheet>(*services_.clock, *services_.scheduler,
                                                     std::move(sheetHooks));
    }
    // The sheet gets a guard of its own beside the model's, since the callbacks below may be
    // called after either has gone. watch then returns an empty StandardError.
    QPointer<SignInSheet> sheet(signInSheet_.get());
    s.watch = [self, sheet](const SignInPreset& preset, std::function<void()> onOpenBrowser,
                            std::function<void(std::optional<SignInProgress>)> onProgress)
        -> MenuSignIn::StandardError {
        if (!self || !sheet)
            return {};
        // Stays nullopt when no CLI has been resolved, which leaves the sheet without a search
        // path from the model.
        std::optional<QString> searchPath;
        if (self->gateway_->resolved())
            searchPath = self->gateway_->resolved()->searchPath;
        return sheet->watch(preset, searchPath, false, std::move(onOpenBrowser),
                            std::move(onProgress));
    };
    s.finish = [sheet](bool succeeded, std::function<void()> comeBack) {
        if (sheet)
            sheet->finish(succeeded, std::move(comeBack));
    };
    menuSignIn_ = std::make_unique<MenuSignIn>(std::move(s));
}
