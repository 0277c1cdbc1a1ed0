/*
 * Runs the launch, the policy refresh and the quit of the desktop app, and reaches the rest of it
 * through the callbacks in parts_. A launch takes the managed bootstrap or the normal path; either
 * leads to onboarding, to the menu bar, whose model then fills model_, or to an early end. A
 * repeating timer compares the current policy with lastPolicy_ and passes changes on to whatever
 * is open. A quit sets quitting_, which is not cleared again, then goes through terminate, and
 * applicationWillTerminate gives up the instance lock last.
 */
#include "app/MenuController.h"

#include "app/AppUpdater.h"
#include "app/LoginItem.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "onboarding/Onboarding.h"
#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "platform/ConsoleUser.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"
#include "sessions/SessionRestarter.h"
#include "telemetry/TelemetryPolicy.h"
#include "telemetry/TelemetryPreference.h"

#include <QPointer>

namespace {

// A QPointer empties itself when the QObject it watches is destroyed, so shared() gives null after
// the controller is gone, as it does before the launch has set it.
QPointer<MenuController>& sharedController() {
    static QPointer<MenuController> controller;
    return controller;
}

} // namespace

// The instance parameter has been moved from by the time options_ is set, so the arguments are
// read through instance_, which is declared, and so initialised, before options_. The link
// callbacks look parts_ up through this when they are called.
MenuController::MenuController(std::unique_ptr<AppInstance> instance, Parts parts,
                               AppUpdater& updater, Scheduler& scheduler, uid_t realUid)
    : instance_(std::move(instance)), parts_(std::move(parts)), updater_(updater),
      scheduler_(scheduler), realUid_(realUid),
      options_(LaunchOptions::parse(instance_->arguments())),
      links_({[this] { return parts_.searchEnabled(); },
              [this](const QUrl& url) { parts_.openInCommandBar(url); },
              [this](const QString& m, const QString& i) {
                  parts_.alert(m, i);
              }},
             scheduler) {}

MenuController::~MenuController() = default;

MenuController* MenuController::shared() {
    return sharedController();
}

// A key that was never written counts as 0.
bool MenuController::onboardingCompleted() const {
    return Onboarding::isCompleted(
        UserDefaults::standard().integerValue(Onboarding::completedKey).value_or(0));
}

void MenuController::applicationDidFinishLaunching() {
    sharedController() = this;
    // The handlers are connected before listen(), so a request that comes in at once already finds
    // its receiver.
    connect(&bus_, &InstanceBus::managedBootstrapRequested, this,
            &MenuController::managedBootstrapRequested);
    connect(&bus_, &InstanceBus::quitRequested, this, &MenuController::quitFromNotification);
    connect(&bus_, &InstanceBus::reopenRequested, this, &MenuController::reopen);
    connect(&bus_, &InstanceBus::urlOpened, this,
            [this](const QString& url) { open({QUrl(url)}); });
    bus_.listen();

    const QStringList& arguments = instance_->arguments();
    // The managed bootstrap replaces the normal sequence entirely: no move offer, no launch record
    // and no links from the command line.
    if (arguments.contains(QLatin1String("--managed-bootstrap"))) {
        applyManagedBootstrap(true);
        return;
    }
    // The offer is made only on an unmanaged install, and before anything else has started. Its
    // release callback gives up the lock and closes the bus, so that the started copy can take
    // over both. True means this process is ending, and the launch stops here.
    if (PolicyAccess::read().state == PolicySnapshot::State::unmanagedReady && parts_.moveOffer &&
        parts_.moveOffer([this] {
            instance_->release();
            bus_.close();
        }))
        return;
    if (quitting_) // a quit while the offer was up ended it; the launch goes no further
        return;
    initializeNormalLaunch();
    const bool completed = onboardingCompleted();
    const PolicySnapshot snapshot = PolicyAccess::read();
    // Without a policy, onboarding may show by itself; with one, the policy's own setting decides.
    const bool automatically = !snapshot.policy || snapshot.policy->showOnboardingAutomatically;
    bool showOnboarding =
        snapshot.ready() &&
        Onboarding::shouldShow(completed, arguments.contains(Onboarding::launchArgument),
                               automatically);
    // Onboarding opens in the background only if the launch asked for it and a policy is there
    // that does not want focus. With the background option set and no policy, this is false and
    // the window opens in front.
    const bool inBackground =
        options_.background && snapshot.policy && !snapshot.policy->focusOnLaunch;
    if (showOnboarding && !parts_.presentOnboarding(inBackground))
        showOnboarding = false; // onboarding is not part of this build: it counts as done
    onboardingOpen_ = showOnboarding;
    automaticOnboardingPresented_ = showOnboarding;
    parts_.record(QStringLiteral("app_launched"),
                  {{QStringLiteral("onboarding"), showOnboarding},
                   {QStringLiteral("background"), options_.background},
                   {QStringLiteral("updates"), AppUpdater::isConfigured()}},
                  TelemetryLevel::info);
    if (!showOnboarding)
        startMenuBar(std::nullopt);
    // Links from the command line take the same way through open() as those the bus delivers, and
    // come after onboarding or the menu bar has been started.
    const QStringList links = AppInstance::links(arguments);
    if (!links.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& link : links)
            urls << QUrl(link);
        open(urls);
    }
}

void MenuController::initializeNormalLaunch() {
    refreshPolicyConsumers();
    // Each tick schedules the next one, so a second arming would leave two chains running side by
    // side.
    if (!policyTimerArmed_) {
        policyTimerArmed_ = true;
        std::weak_ptr<int> alive = alive_;
        std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
        *tick = [this, alive, tick] {
            // alive_ goes away with the controller. A tick that fires after that returns before it
            // touches this, and schedules no further one.
            if (!alive.lock())
                return;
            refreshPolicyConsumers();
            scheduler_.after(std::chrono::seconds(5), *tick);
        };
        scheduler_.after(std::chrono::seconds(5), *tick);
    }
    parts_.startTelemetry();
    // The updater asks through shared() rather than a captured this, so once the controller is
    // destroyed the answer is simply not busy.
    updater_.isBusy = [] {
        return MenuController::shared() && MenuController::shared()->isBusy();
    };
    updater_.start();
}

// Calling this again is harmless to a running menu bar: with a model in place it returns true and
// starts nothing. If the start yields no model, model_ stays empty and a later call tries again.
bool MenuController::startMenuBar(const std::optional<PolicySnapshot>& expected) {
    if (model_ || !parts_.startMenuBar)
        return model_.has_value();
    if (auto model = parts_.startMenuBar(expected)) {
        model_ = std::move(model);
        // The login item may have been reconciled before there was a model to show the result, so
        // the stored notice is handed over now.
        model_->setNotice(loginPolicyNotice_);
    }
    return model_.has_value();
}

// Until this is called, reopen() keeps addressing the onboarding window instead of the panel. The
// menu bar is not started here; that takes a call to startMenuBar.
void MenuController::onboardingFinished() {
    onboardingOpen_ = false;
    parts_.dropOnboarding();
}

// Runs at launch and then every 5 s. The first block acts only when the snapshot differs from
// lastPolicy_; everything after it runs each time. Of the model's callbacks, setLoginPolicy, busy
// and shutdown are tested before use, while the others are called directly and must be set.
void MenuController::refreshPolicyConsumers() {
    const PolicySnapshot snapshot = PolicyAccess::read();
    if (!lastPolicy_ || *lastPolicy_ != snapshot) {
        // The first reading is not a change: with lastPolicy_ still empty, no sign-in is cancelled
        // and onboarding is told nothing.
        if (lastPolicy_ && model_)
            model_->cancelSignIn();
        if (lastPolicy_ && onboardingOpen_)
            parts_.onboardingPolicyChanged(
                snapshot.ready() ? loginPolicyNotice_
                                 : std::optional<QString>(PolicyDenied::description()));
        lastPolicy_ = snapshot;
        if (snapshot.state == PolicySnapshot::State::managedReady)
            reconcilePersistentLogin(snapshot);
        if (model_) {
            if (snapshot.ready()) {
                // Only the refusal text is taken away when the policy is ready. An approval or
                // error notice that reconcilePersistentLogin has just set stays visible.
                if (model_->notice() == PolicyDenied::description())
                    model_->setNotice(std::nullopt);
            } else {
                model_->setNotice(PolicyDenied::description());
            }
        }
    }
    if (model_) {
        model_->setTelemetryAllowed(
            TelemetryPreference::isAllowed(TelemetryPolicy::from(snapshot)));
        if (model_->setLoginPolicy)
            model_->setLoginPolicy(
                PolicyAccess::allows(PolicyAccess::Operation::login(true), snapshot),
                PolicyAccess::allows(PolicyAccess::Operation::login(false), snapshot));
    }
    parts_.refreshTelemetryPolicy();
    parts_.refreshSearchPolicy();
    // This is repeated on every refresh, so start() has to bear being called again.
    updater_.start();
    updater_.refreshPolicyStatus();
    // This comes last so that the staged-update notice replaces whatever notice was set earlier in
    // the same refresh.
    if (updater_.stagedUpdatePolicyUnsupported() && model_)
        model_->setNotice(stagedUpdateNotice);
}

// The result tells whether the policy is still the snapshot that was applied, not whether the
// login item could be changed. A refusal or an error ends up in loginPolicyNotice_, and the
// function can still return true. A snapshot that is not managedReady returns false and changes
// nothing.
bool MenuController::reconcilePersistentLogin(const PolicySnapshot& snapshot) {
    if (snapshot.state != PolicySnapshot::State::managedReady)
        return false;
    try {
        const auto outcome = LoginItem::reconcilePolicy(snapshot);
        // A refusal here goes to the handler below, so the outcome of the reconciliation is not
        // turned into a notice.
        PolicyAccess::require(PolicyAccess::Operation::configure(), snapshot);
        loginPolicyNotice_ = outcome == LoginItem::Outcome::requiresApproval
                                 ? std::optional<QString>(approvalNotice)
                                 : std::nullopt;
        if (model_)
            model_->setLoginEnabled(LoginItem::enabled());
    } catch (const PolicyDenied&) {
        loginPolicyNotice_ = PolicyDenied::description();
    } catch (const std::exception& error) {
        loginPolicyNotice_ = QString::fromUtf8(error.what());
    }
    // An empty notice is passed on too, which clears the one from an earlier attempt.
    if (model_)
        model_->setNotice(loginPolicyNotice_);
    if (onboardingOpen_)
        parts_.onboardingNotice(loginPolicyNotice_);
    if (loginPolicyNotice_)
        parts_.writeError(*loginPolicyNotice_);
    return PolicyAccess::read() == snapshot;
}

// Works from one snapshot and reads the policy again after the steps during which it may have
// moved, giving up through unavailable() if it has. With initialLaunch the process may end here;
// without it, for a request from another copy, the running app stays up whatever the result.
void MenuController::applyManagedBootstrap(bool initialLaunch) {
    const PolicySnapshot snapshot = PolicyAccess::read();
    const auto console = ConsoleUser::owner();
    if (realUid_ == 0 || !console || *console != realUid_ || !snapshot.ready() ||
        (snapshot.state == PolicySnapshot::State::managedReady &&
         !reconcilePersistentLogin(snapshot))) {
        unavailable(initialLaunch);
        return;
    }
    // Storing the snapshot now keeps the refresh inside initializeNormalLaunch from seeing a
    // change and reconciling the login item a second time.
    lastPolicy_ = snapshot;
    using ManagedBootstrap::Presentation;
    const Presentation shown = ManagedBootstrap::presentation(snapshot, onboardingCompleted(),
                                                              LoginItem::userLoginRequested());
    if (PolicyAccess::read() != snapshot || shown == Presentation::unavailable) {
        unavailable(initialLaunch);
        return;
    }
    // Nothing is to be shown, so a process started just for this ends, with status 1 if the login
    // item left a notice and 0 otherwise. A copy that was already running carries on.
    if (shown == Presentation::silent) {
        if (initialLaunch) {
            instance_->release();
            parts_.exit(loginPolicyNotice_ ? 1 : 0);
        }
        return;
    }
    if (initialLaunch)
        initializeNormalLaunch();
    if (PolicyAccess::read() != snapshot) {
        unavailable(initialLaunch);
        return;
    }
    if (shown == Presentation::onboarding) {
        // Onboarding is presented by itself once per process. If the user has closed it and a
        // second request arrives, automaticOnboardingPresented_ is true and onboardingOpen_ is
        // false, so the menu bar is started instead. While it is still open, nothing happens.
        if (!automaticOnboardingPresented_ && parts_.presentOnboarding(false)) {
            automaticOnboardingPresented_ = true;
            onboardingOpen_ = true;
        } else if (!onboardingOpen_) {
            startMenuBar(snapshot); // onboarding is not part of this build: it counts as done
        }
    } else {
        startMenuBar(snapshot);
    }
    // A first launch that ended up with neither onboarding nor a menu bar would run on with
    // nothing to show, so it ends as unavailable.
    if (initialLaunch && !onboardingOpen_ && !model_)
        unavailable(true);
}

// Reports the refusal in the menu bar, if there is one, and on the error output. Only an initial
// launch is ended, and the lock is released before the exit.
void MenuController::unavailable(bool initialLaunch) {
    if (model_)
        model_->setNotice(PolicyDenied::description());
    parts_.writeError(PolicyDenied::description());
    if (initialLaunch) {
        instance_->release();
        parts_.exit(78);
    }
}

void MenuController::managedBootstrapRequested() {
    if (!quitting_)
        applyManagedBootstrap(false);
}

// The updater asks this through its isBusy callback. An open onboarding window counts only if it
// says that it blocks an update, whereas a running background agent command always counts.
bool MenuController::isBusy() const {
    if (parts_.panelVisible() || parts_.workloadEditorOpen() || parts_.searchSetupOpen() ||
        backgroundAgent_)
        return true;
    if (onboardingOpen_ && parts_.onboardingBlocksUpdate())
        return true;
    if (!model_)
        return false;
    return model_->busy && model_->busy();
}

// With afterBackgroundAgent set and the command still running, the quit is only noted, and the
// coroutine in enableBackgroundAgent calls terminate() when the command is done. Asking a second
// time cancels the command, which brings that end forward. Without the flag, the command is
// cancelled and the app terminates at once.
void MenuController::quit(bool afterBackgroundAgent) {
    if (quitting_) {
        if (backgroundAgent_)
            backgroundAgent_->cancel();
        return;
    }
    quitting_ = true;
    if (afterBackgroundAgent && backgroundAgent_) {
        terminateAfterBackgroundAgent_ = true;
        return;
    }
    if (backgroundAgent_)
        backgroundAgent_->cancel();
    terminate();
}

// Does not wait for the background command, even if an earlier quit chose to. In that case
// quitting_ is already set, and the coroutine still makes the call to terminate() once the
// cancelled command has ended.
void MenuController::quitFromNotification() {
    if (backgroundAgent_)
        backgroundAgent_->cancel();
    if (quitting_)
        return;
    quitting_ = true;
    terminate();
}

void MenuController::enableBackgroundAgent(Locate locate) {
    if (backgroundAgent_ || quitting_)
        return;
    auto worker = std::make_shared<CLIWorker>();
    // Set before the coroutine starts, since it runs at once up to its first suspension and clears
    // this member at its end. The member is also what refuses a second command meanwhile.
    backgroundAgent_ = worker;
    QPointer<MenuController> self(this);
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](QPointer<MenuController> self, Locate locate,
       std::shared_ptr<CLIWorker> worker) -> QCoro::Task<void> {
        try {
            const ResolvedCLI cli = co_await locate();
            CLIWorker::Options options;
            options.timeout = std::chrono::seconds(60);
            auto run = Blocking::run(
                [worker, cli, options] { return worker->run(cli, Command::enableAgent, options); });
            co_await run;
        } catch (...) {
            // The enable reports nothing; the CLI's gate and result are its own business.
        }
        // The controller may have been destroyed during the waits, so its members are touched only
        // after this check.
        if (!self)
            co_return;
        self->backgroundAgent_.reset();
        if (self->terminateAfterBackgroundAgent_)
            self->terminate();
    }(self, std::move(locate), worker);
}

// Only asks the event loop to end; the clean-up that must come last is in
// applicationWillTerminate.
void MenuController::terminate() {
    if (model_ && model_->shutdown)
        model_->shutdown();
    parts_.shutdownOnboarding();
    parts_.terminateApplication();
}

// The lock is held until the process really ends, so no second copy starts beside one that is
// still on its way out.
void MenuController::applicationWillTerminate() {
    // A restart that has quit an agent resumes it before the children it needs are ended.
    SessionRestarter::closeDown(std::chrono::seconds(15));
    parts_.flushTelemetry();
    ChildProcess::endAll();
    parts_.stopSearch();
    // The CLI's reads of the runs just ended, and what else was under way, end before the process
    // does; one that does not is left after a moment rather than holding the quit.
    Blocking::settle(std::chrono::seconds(2));
    instance_->release();
}

void MenuController::open(const QList<QUrl>& urls) {
    links_.open(urls);
}

void MenuController::reopen() {
    if (onboardingOpen_)
        parts_.bringOnboardingForward();
    else
        parts_.showPanel();
}

// Carries no state of its own: the login item is read afresh, so the menu shows what is really
// set.
void MenuController::loginItemChanged() {
    if (model_)
        model_->setLoginEnabled(LoginItem::enabled());
}

void MenuController::editConnectors() {
    if (onboardingOpen_) {
        parts_.bringOnboardingForward();
        return;
    }
    parts_.closePanel();
    // The connectors window shares onboardingOpen_ with onboarding, so reopen(), isBusy() and the
    // policy refresh treat it the same way. A build without it returns false, and the flag stays
    // down.
    onboardingOpen_ = parts_.presentConnectors();
}

void MenuController::resetOnboarding() {
    if (onboardingOpen_) {
        parts_.bringOnboardingForward();
        return;
    }
    if (!PolicyAccess::read().ready()) {
        if (model_)
            model_->setNotice(PolicyDenied::description());
        return;
    }
    parts_.closePanel();
    // The completed mark is removed only after the policy check, so a refused reset leaves it as
    // it was. Once it is gone, onboarding counts as not completed at the next launch too, unless
    // it is finished before then.
    UserDefaults::standard().remove(Onboarding::completedKey);
    onboardingOpen_ = parts_.presentOnboarding(false);
}

void MenuController::editWorkload(const QString& harness,
                                  const std::optional<WorkloadDetail>& editing) {
    if (!model_)
        return;
    parts_.openWorkloadEditor(harness, editing);
}

// Does nothing until the menu bar has started, as with editWorkload.
void MenuController::setUpSearch() {
    if (!model_)
        return;
    parts_.closePanel();
    parts_.openSearchSetup();
}
