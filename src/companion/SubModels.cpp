/*
 * Builds the companion's sub-models in dependency order and wires them together with callbacks and
 * signals. The gateway comes first, then the engines that run the CLI through it, then the reads,
 * which draw on the engines through one shared scope. Callbacks reach backwards to what exists
 * already; where an earlier object needs news of a later one, a signal connected after both are
 * made carries it. Much of the wiring borrows by reference, so the inputs' services, hooks and
 * life state must outlive these objects.
 */
#include "companion/SubModels.h"

#include "cli/BackgroundAgentPreset.h"
#include "cli/CLIError.h"
#include "cli/CLIInstaller.h"
#include "cli/CLIWorker.h"
#include "cli/SignInPreset.h"
#include "companion/CompanionServices.h"
#include "companion/ModelLife.h"
#include "policy/PolicyAccess.h"
#include "signin/SignInSheet.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {

// The engines locate the CLI through the gateway's one search; a gateway that is gone cancels.
std::function<QCoro::Task<ResolvedCLI>()> locateThrough(CLIGateway& gateway) {
    // Weak, because the returned function is kept by engines and may be called once the gateway is
    // gone.
    QPointer<CLIGateway> cli(&gateway);
    return [cli]() -> QCoro::Task<ResolvedCLI> {
        // The coroutine takes the pointer as a parameter, which is copied into its frame. A
        // capture would live in the closure instead, and would dangle if the closure were
        // destroyed while the coroutine is suspended.
        return [](QPointer<CLIGateway> owner) -> QCoro::Task<ResolvedCLI> {
            if (!owner)
                throw CLIError::cancelled();
            auto locating = owner->cli();
            co_return co_await locating;
        }(cli);
    };
}

} // namespace

// The order of the calls matters: the make functions dereference members set by earlier ones.
// makeRefreshLoop needs the panel and the restart controller, makeHarnessActions needs the loop,
// the catalogs and the workloads, and makeMenuSignIn needs the actions.
SubModels::SubModels(const Inputs& in) {
    const CompanionServices& services = in.services;
    // The store is asked for through the services at call time, so the services must live as long
    // as the settings.
    settings = std::make_unique<AppSettings>([&services] { return services.settingsStore(); });
    account = std::make_unique<Account>();
    selection = std::make_unique<HistorySelection>();
    makeGateway(in);
    scope.gateway = gateway.get();
    scope.account = account.get();
    scope.selection = selection.get();
    scope.clock = services.clock;
    scope.calendar = services.calendar;
    scope.life = &in.life;
    scope.preview = in.preview;
    panel = std::make_unique<PanelState>();
    makeRestartController(in);
    makeRefreshLoop(in);
    workloads = std::make_unique<Workloads>();
    makeModelCatalogs(in);
    makeHarnessActions(in);
    // The scope has no actions until here, so nothing built above may use them through it while
    // being constructed.
    scope.actions = harnessActions.get();
    makeMenuSignIn(in);
    makeSignInWatch(in);
    makeReads(in);
    // Last, since it connects the finished models and takes the charts and rows as they are now;
    // run earlier, it would capture null pointers.
    follow();
}

SubModels::~SubModels() = default;

// Any change of a sub-model may change what the usage section and the rows show: the rows are
// computed again when next read (the charts drop their memo entries by field, as the reads
// announce them).
void SubModels::follow() {
    UsageCharts* followingCharts = charts.get();
    PanelRows* followingRows = rows.get();
    // The charts go first because the rows are built on them.
    auto followed = [followingCharts, followingRows] {
        followingCharts->follow();
        followingRows->follow();
    };
    // The model's type is deduced so that its own changed signal can be named; whatever
    // forEachSource visits must therefore have one. The slot takes no arguments, so Qt drops those
    // a signal carries, such as the field of SpendReads::changed. With the rows as context, the
    // connections end when the rows are destroyed.
    forEachSource([&](const auto& model) {
        using Model = std::remove_cvref_t<decltype(model)>;
        QObject::connect(&model, &Model::changed, followingRows, followed);
    });
}

void SubModels::makeGateway(const Inputs& in) {
    const CompanionServices& services = in.services;
    CLIGateway::Services s;
    s.clock = services.clock;
    s.locate = services.locate;
    s.override = in.cliOverride;
    s.withoutCLI = services.withoutCLI;
    s.environment = *services.environment;
    s.home = services.home;
    s.telemetry = services.telemetry;
    // Passed by address, not copied: the hooks must outlive the gateway.
    s.hooks = &in.hooks;
    gateway = std::make_unique<CLIGateway>(std::move(s));
}

// The loop is the lowest of what a refresh runs through: what it needs of the sub-models made
// after it, their news tells it (see makeHarnessActions, makeMenuSignIn), and RefreshReads hears
// when a refresh is due.
void SubModels::makeRefreshLoop(const Inputs& in) {
    const CompanionServices& services = in.services;
    const ModelLife& life = in.life;
    RefreshLoop::Services s;
    s.gateway = gateway.get();
    s.panel = panel.get();
    s.clock = services.clock;
    s.scheduler = services.scheduler;
    const Account& signedIn = *account;
    // These callbacks look at the account and the life state when called, so a sign-out or a quit
    // that starts later holds the loop without further wiring.
    s.held = [&signedIn, &life] {
        return signedIn.signingOut() || life.quitting;
    };
    s.visible = [&life] {
        return life.visible;
    };
    s.sleeping = [&life] {
        return life.sleeping;
    };
    s.connected = [&signedIn] {
        return signedIn.connected();
    };
    // The controller decides whether a scan is due: the panel, listed rows, the ledger or the
    // signal folder.
    RestartController& sessions = *restarts;
    // The controller is given the panel's visibility at the tick itself. A tick with no scan due
    // does nothing here.
    s.ticked = [&sessions, &life] {
        if (sessions.scanIsDue(life.visible))
            sessions.scanSessions();
    };
    CompanionTelemetry* telemetry = services.telemetry;
    s.telemetry = [telemetry](const QString& name, const TelemetryFields& fields,
                              const std::optional<TelemetryFailure>& error) {
        telemetry->result(name, fields, error);
    };
    refreshLoop = std::make_unique<RefreshLoop>(std::move(s));
    // A new CLI: what was read without it has aged.
    RefreshLoop* loop = refreshLoop.get();
    // Expire comes before refresh, so that the refresh already finds the earlier reads aged. The
    // loop is the context object, which ends the connection with it.
    QObject::connect(gateway.get(), &CLIGateway::installed, loop, [loop] {
        loop->expire();
        loop->refresh();
    });
}

// What every engine takes alike: the CLI search (none where there is no CLI), the quit state,
// the error note and, where the engine asks for them, the sign-in state, the CLI's success and
// the telemetry.
template <typename Services> void SubModels::shareWithEngine(const Inputs& in, Services& s) {
    const ModelLife& life = in.life;
    CLIGateway& cli = *gateway;
    // Without a CLI to run, locate stays as the engine's Services leaves it, so an engine must
    // cope with an unset one.
    if (cli.canRun())
        s.locate = locateThrough(cli);
    s.quitting = [&life] {
        return life.quitting;
    };
    s.note = [&cli](const std::exception_ptr& error) {
        return cli.note(error);
    };
    // Asks the scope through this at call time, so it answers for the present sign-in state and
    // not the one at construction.
    if constexpr (requires { s.signedIn; })
        s.signedIn = [this] {
            return scope.connected();
        };
    if constexpr (requires { s.cliSucceeded; })
        s.cliSucceeded = [&cli](const QStringList& arguments) {
            cli.succeeded(arguments);
        };
    if constexpr (requires { s.telemetry; }) {
        CompanionTelemetry* telemetry = in.services.telemetry;
        s.telemetry = [telemetry](const QString& name, const TelemetryFields& fields,
                                  const std::optional<TelemetryFailure>& error) {
            telemetry->result(name, fields, error);
        };
    }
}

void SubModels::makeModelCatalogs(const Inputs& in) {
    ModelCatalogs::Services s;
    shareWithEngine(in, s);
    // Asked anew at call time, so the catalogs see a change of user without being rebuilt.
    s.account = [this]() -> std::optional<QString> {
        return scope.user();
    };
    s.clock = in.services.clock;
    modelCatalogs = std::make_unique<ModelCatalogs>(std::move(s));
}

void SubModels::makeRestartController(const Inputs& in) {
    const CompanionServices& services = in.services;
    const CompanionHooks& hooks = in.hooks;
    CLIGateway& cli = *gateway;
    RestartController::Services s;
    s.harnessEnvironment = [&cli] {
        return cli.harnessEnvironment();
    };
    s.scan = services.scanSessions;
    // The hook is tested when called, not when wired, so an empty one is skipped instead of
    // throwing std::bad_function_call.
    s.haptic = [&hooks] {
        if (hooks.haptic)
            hooks.haptic();
    };
    s.openURL = [&hooks](const QString& url) {
        if (hooks.openURL)
            hooks.openURL(QUrl(url));
    };
    s.home = services.home;
    s.ledgerDirectory = in.directory;
    s.clock = services.clock;
    s.scheduler = services.scheduler;
    s.source = services.restartSource;
    restarts = std::make_unique<RestartController>(std::move(s));
}

void SubModels::makeHarnessActions(const Inputs& in) {
    const CompanionServices& services = in.services;
    HarnessActions::Services s;
    shareWithEngine(in, s);
    QPointer<CLIGateway> cli(gateway.get());
    // A gateway that is gone gives an empty environment here, where locateThrough cancels. The
    // pointer is again a parameter, so that the coroutine's frame holds its own copy.
    s.harnessEnvironment = [cli]() -> QCoro::Task<Environment> {
        return [](QPointer<CLIGateway> owner) -> QCoro::Task<Environment> {
            if (!owner)
                co_return Environment{};
            auto reading = owner->harnessEnvironment();
            co_return co_await reading;
        }(cli);
    };
    // No value until the gateway has resolved a CLI; unlike the callback above, this one does not
    // start a search or wait for one.
    s.desktopEnvironment = [cli]() -> std::optional<Environment> {
        if (!cli || !cli->resolved())
            return std::nullopt;
        return cli->resolved()->harnessEnvironment();
    };
    s.home = services.home;
    // path() cuts off the file name again, leaving the folder: "/data/settings-changes.json" gives
    // "/data". It works on the text alone, so the file need not exist.
    s.ledgerDirectory = QFileInfo(in.directory + QStringLiteral("/settings-changes.json")).path();
    RestartController& sessions = *restarts;
    // A request made during a scan is dropped, not queued behind it.
    s.scanSessions = [&sessions] {
        if (!sessions.scanningSessions())
            sessions.scanSessions();
    };
    RefreshLoop& loop = *refreshLoop;
    s.refresh = [&loop] {
        loop.refresh();
    };
    ModelCatalogs& catalogs = *modelCatalogs;
    s.prefetchModels = [&catalogs] {
        catalogs.prefetchModelCatalogs();
    };
    s.changes = services.harnessChanges;
    s.clock = services.clock;
    s.scheduler = services.scheduler;
    s.panel = panel.get();
    s.workloads = workloads.get();
    s.catalogs = modelCatalogs.get();
    harnessActions = std::make_unique<HarnessActions>(std::move(s));
    // The catalogs and the loop, made before the actions, hear which harnesses are shown or
    // connected, an action under way and each new revision.
    HarnessActions* actions = harnessActions.get();
    auto anyConnected = [actions] {
        return std::ranges::any_of(actions->harnesses(), &Harness::connected);
    };
    // The signals below report later changes only, so the present values are handed over once by
    // hand; otherwise the catalogs and the loop would keep their defaults until the first change.
    catalogs.setHarnesses(actions->displayed());
    loop.setAgentConnected(anyConnected());
    loop.setHeld(RefreshLoop::Hold::action, actions->busy());
    loop.setRevision(actions->revision());
    // A change of harnesses updates both listeners, a change of busy updates the hold alone, and
    // other fields are ignored here.
    QObject::connect(actions, &HarnessActions::changed, &catalogs,
                     [&catalogs, &loop, actions, anyConnected](HarnessActions::Field field) {
                         if (field == HarnessActions::Field::harnesses) {
                             catalogs.setHarnesses(actions->displayed());
                             loop.setAgentConnected(anyConnected());
                         } else if (field == HarnessActions::Field::busy) {
                             loop.setHeld(RefreshLoop::Hold::action, actions->busy());
                         }
                     });
    QObject::connect(actions, &HarnessActions::revisionBumped, &loop, &RefreshLoop::setRevision);
}

void SubModels::makeMenuSignIn(const Inputs& in) {
    const CompanionServices& services = in.services;
    const CompanionHooks& hooks = in.hooks;
    MenuSignIn::Services s;
    shareWithEngine(in, s);
    s.preset = [] {
        return SignInPreset::current(QCoreApplication::arguments());
    };
    HarnessActions& actions = *harnessActions;
    Account& signedIn = *account;
    // The bumped revision reaches the refresh loop through the revisionBumped connection made in
    // makeHarnessActions. An error left from an earlier sign-out is cleared, as a new sign-in has
    // begun.
    s.started = [&actions, &signedIn] {
        actions.bumpRevision();
        signedIn.setSignOutError(std::nullopt);
    };
    // A signed-out status read before the sign-in must not stand for the account if the next
    // read fails.
    s.succeeded = [&signedIn] {
        signedIn.signedIn();
    };
    RefreshLoop& loop = *refreshLoop;
    s.refresh = [&loop] {
        loop.refresh();
    };
    s.backgroundAgentWanted = &BackgroundAgentPreset::enabledNow;
    // Queued as it is, under the policy of this moment.
    s.queueBackgroundAgent = [&actions] {
        actions.enqueue(HarnessAction::enableBackgroundAgent(), PolicyAccess::read());
    };
    // The sheet finds a managed sign-in's link in the login's output and opens it.
    SignInSheet::Hooks sheetHooks;
    // The app's browser, like every other link the model opens.
    sheetHooks.openURL = [&hooks](const QUrl& url) {
        if (hooks.openURL)
            hooks.openURL(url);
    };
    signInSheet =
        std::make_unique<SignInSheet>(*services.clock, *services.scheduler, std::move(sheetHooks));
    // Weak pointers, so a callback that runs after the sheet or the gateway is gone gives an empty
    // result or does nothing.
    QPointer<SignInSheet> sheet(signInSheet.get());
    QPointer<CLIGateway> cli(gateway.get());
    s.watch = [cli, sheet](const SignInPreset& preset, std::function<void()> onOpenBrowser,
                           std::function<void(std::optional<SignInProgress>)> onProgress)
        -> MenuSignIn::StandardError {
        if (!cli || !sheet)
            return {};
        // Stays empty while no CLI is resolved; the sheet must accept a watch without a search
        // path.
        std::optional<QString> searchPath;
        if (cli->resolved())
            searchPath = cli->resolved()->searchPath;
        return sheet->watch(preset, searchPath, false, std::move(onOpenBrowser),
                            std::move(onProgress));
    };
    s.finish = [sheet](bool succeeded, std::function<void()> comeBack) {
        if (sheet)
            sheet->finish(succeeded, std::move(comeBack));
    };
    menuSignIn = std::make_unique<MenuSignIn>(std::move(s));
    // Sign-in has a hold of its own, apart from Hold::action, so the end of one does not lift the
    // other.
    QObject::connect(menuSignIn.get(), &MenuSignIn::signingInChanged, &loop,
                     [&loop](bool on) { loop.setHeld(RefreshLoop::Hold::signIn, on); });
}

void SubModels::makeSignInWatch(const Inputs& in) {
    const CompanionServices& services = in.services;
    SignInFolderWatch::Services s;
    s.scheduler = services.scheduler;
    s.home = services.home;
    s.environment = *services.environment;
    CLIGateway* cli = gateway.get();
    // Lends a pointer and not a copy, null while no CLI is resolved. Callers should ask again
    // instead of keeping it, as the resolved CLI can change.
    s.cliEnvironment = [cli]() -> const Environment* {
        return cli->resolved() ? &cli->resolved()->environment : nullptr;
    };
    const ReadScope& reads = scope;
    s.signedOut = [&reads] {
        return !reads.connected();
    };
    RefreshLoop& loop = *refreshLoop;
    s.refreshing = [&loop] {
        return loop.refreshing();
    };
    s.refresh = [&loop] {
        loop.refresh();
    };
    signInWatch = std::make_unique<SignInFolderWatch>(std::move(s));
    // The CLI's environment may name another configuration home.
    QObject::connect(gateway.get(), &CLIGateway::located, signInWatch.get(),
                     &SignInFolderWatch::watch);
}

// The reads, each after the ones it reads from and writes to.
void SubModels::makeReads(const Inputs& in) {
    const CompanionServices& services = in.services;
    // Constructor arguments are dereferenced on the spot, so moving a line above one it names, say
    // charts above spend, would dereference a null pointer.
    usage = std::make_unique<UsageReads>(scope, *harnessActions);
    // SpendReads stores a reference to scope, which is a member here, so this object must stay at
    // its address while the reads live.
    spend = std::make_unique<SpendReads>(scope, in.directory, in.launchedAt);
    charts = std::make_unique<UsageCharts>(scope, *usage, *spend);
    rows = std::make_unique<PanelRows>(scope, *usage, *spend, *charts, *harnessActions, *restarts,
                                       services.settingsStore);
    workloadReads = std::make_unique<WorkloadReads>(scope, *workloads, *modelCatalogs,
                                                    *harnessActions, *services.telemetry, in.hooks);
    refreshReads = std::make_unique<RefreshReads>(scope, *usage, *spend, *workloads, *workloadReads,
                                                  *modelCatalogs, *harnessActions, *refreshLoop,
                                                  *services.telemetry, in.directory);
    history =
        std::make_unique<HistoryReads>(scope, *panel, *usage, *spend, *charts, *rows, *refreshLoop,
                                       *refreshReads, *services.telemetry, *services.scheduler);
}
