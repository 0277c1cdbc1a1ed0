/*
 * Carries one setup from start() to done, failed or idle in a single coroutine, setupTask, which
 * awaits its stages in turn: account check, fingerprints, quitting apps, applying the plan,
 * reading the list back, connectors, reopening apps, recording. What the stages hand each other
 * sits in a Run shared by shared_ptr with the callbacks, while published fields carry what the
 * page shows. The object can be destroyed during a wait, so a QPointer is tested before members
 * are touched again. Once apps are quit, the early exits taken while the object lives reopen them
 * first.
 */
#include "onboarding/flow/OnboardingSetup.h"

#include "cli/BackgroundAgentPreset.h"
#include "cli/CLIError.h"
#include "cli/CLIRun.h"
#include "cli/CLIWorker.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "onboarding/flow/OnboardingAgents.h"
#include "onboarding/flow/OnboardingCLIUpdate.h"
#include "onboarding/flow/OnboardingConnectors.h"
#include "onboarding/flow/OnboardingFailure.h"
#include "onboarding/flow/OnboardingKeys.h"
#include "onboarding/flow/OnboardingQuitting.h"
#include "onboarding/flow/OnboardingRestarts.h"
#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"
#include "sessions/DesktopApps.h"
#include "sessions/LaunchFiles.h"
#include "sessions/SettingsChanges.h"
#include "usage/HistoryRange.h"

#include <QPointer>
#include <algorithm>

// What one setup carries between its stages. start() fills policy, expected, plan, targets and
// keys; the stages fill the rest. `cli` stays empty when locating fails, and `message` holds the
// failure text that endSetup turns into the failed state. `confirmed` is true only when the agent
// list was read back and decoded, which decides what recordChanges relies on.
struct OnboardingSetup::Run {
    PolicySnapshot policy;
    QString expected;
    HarnessSetupPlan plan;
    QStringList targets;
    HarnessSetup::KeyChoice keys;
    QDateTime started;
    std::optional<ResolvedCLI> cli;
    Environment environment;
    std::map<QString, QString> before;
    QStringList quit;
    std::optional<QString> message;
    bool confirmed = false;
    std::set<QString> configured; // agents whose connectors are now set up (not the desktop app)
};

namespace {

// The app's name as DesktopApps and the quitting take it; the agent's id is
// ClaudeDesktop::harness.
const QString desktopApp = QStringLiteral("Claude");

} // namespace

OnboardingSetup::OnboardingSetup(OnboardingContext& context, OnboardingAgents& agents,
                                 OnboardingKeys& keys, OnboardingCLIUpdate& cliUpdate,
                                 OnboardingConnectors& connectors, OnboardingQuitting& quitting,
                                 OnboardingRestarts& restarts, QObject* parent)
    : QObject(parent), context_(context), agents_(agents), keys_(keys), cliUpdate_(cliUpdate),
      connectors_(connectors), quitting_(quitting), restarts_(restarts) {}

OnboardingSetup::~OnboardingSetup() = default;

// Telemetry goes out only on a move into done or failed from a state that differs, so assigning an
// equal ending again records nothing, though changed(state) is still emitted.
void OnboardingSetup::setState(State state) {
    // Worked out before the move: afterwards state_ no longer holds the previous state and `state`
    // has been moved from.
    const bool ends = state != state_ && (state.is(Case::done) || state.is(Case::failed));
    state_ = std::move(state);
    if (ends) {
        const bool done = state_.is(Case::done);
        context_.record(QStringLiteral("onboarding_setup"),
                        {{QStringLiteral("agents"), int(agents_.selected().size())},
                         {QStringLiteral("connectors"), !connectors_.skipped()},
                         {QStringLiteral("outcome"), done ? "ok" : "failed"}},
                        done ? TelemetryLevel::info : TelemetryLevel::error);
    }
    emit changed(Field::state);
}

void OnboardingSetup::fail(QString message) {
    setState(State{Case::failed, std::move(message)});
}

void OnboardingSetup::reset() {
    setState(State{});
}

void OnboardingSetup::startOver() {
    reset();
    publish(*this, Field::results, results_, std::map<QString, bool>{});
}

void OnboardingSetup::hideProgress() {
    publish(*this, Field::showProgress, showProgress_, false);
}

// Clears what the last setup published before the task starts, so the page doesn't mix the results
// of two setups. The state turns to running first, so running() already holds when the other
// changes are announced.
void OnboardingSetup::start(PolicySnapshot policy, QString expectedBaseURL, HarnessSetupPlan plan,
                            QStringList targets, HarnessSetup::KeyChoice keys) {
    auto run = std::make_shared<Run>();
    run->policy = std::move(policy);
    run->expected = std::move(expectedBaseURL);
    run->plan = std::move(plan);
    run->targets = std::move(targets);
    run->keys = std::move(keys);
    setState(State{Case::running, {}});
    publish(*this, Field::restartAgents, restartAgents_, QStringList{});
    restarts_.clear();
    publish(*this, Field::results, results_, std::map<QString, bool>{});
    publish(*this, Field::finished, finished_, std::set<QString>{});
    // Set before progressIDs is published, so a listener to that change already reads the matching
    // disconnects.
    progressDisconnects_ =
        std::set<QString>(run->plan.disconnects.begin(), run->plan.disconnects.end());
    // Walks the detected rows, not the plan, to keep the list's order: rows a, b, c with connects
    // [c, a] give [a, c]. An agent of the plan that isn't detected gets no progress row.
    QStringList ids;
    for (const Harness& row : agents_.detected())
        if (run->plan.connects.contains(row.harness) || run->plan.disconnects.contains(row.harness))
            ids.append(row.harness);
    publish(*this, Field::progressIDs, progressIDs_, ids);
    agents_.setAskingKey(false);
    // Not awaited: a QCoro task starts running at the call and goes on after the returned Task is
    // dropped, so start() returns at the first real wait.
    setupTask(run);
}

QCoro::Task<void> OnboardingSetup::setupTask(std::shared_ptr<Run> run) {
    QPointer<OnboardingSetup> self(this);
    // Recorded with the changes later, so it is taken here, before anything is altered, and not
    // when the record is written.
    run->started = context_.now();
    // Only a managed policy asks for the account check. When it returns false it has already
    // published the failure, so leaving is enough.
    if (run->policy.policy) {
        auto checking = managedAccountCheck(run);
        const bool allowed = co_await checking;
        if (!self || !allowed)
            co_return;
    }

    // The agents whose launch files may change, each once: connects [a], disconnects [b] and
    // targets [a, c] give [a, b, c].
    QStringList touched = run->plan.connects + run->plan.disconnects;
    for (const QString& id : run->targets)
        if (!touched.contains(id))
            touched.append(id);
    run->environment = *context_.services.environment;
    // Failing to locate the CLI doesn't end the setup here. The environment then stays the one
    // from the services, and cleanupRun reports a missing CLI if it is called.
    try {
        auto locating = context_.locate(false);
        run->cli = co_await locating;
        run->environment = run->cli->harnessEnvironment();
    } catch (...) {
    }
    if (!self)
        co_return;
    // The lambda gets copies, so it depends on neither this object nor the Run while it works.
    const Environment environment = run->environment;
    const QString homeFolder = context_.services.home;
    auto fingerprinting = Blocking::run([touched, environment, homeFolder] {
        return LaunchFiles::fingerprints(touched, environment, homeFolder);
    });
    // Has to be complete before apply(): fingerprints taken later could already contain the change
    // they are meant to precede.
    run->before = co_await fingerprinting;
    if (!self)
        co_return;

    const QStringList apps =
        DesktopHosts::toQuit(run->plan.connects, run->plan.disconnects, run->targets);
    // The last gate before apps are quit. Nothing needs reopening yet, so a denial can fail at
    // once, unlike the one after the list is read.
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
    } catch (...) {
        fail(PolicyDenied::description());
        co_return;
    }
    auto quitting = quitting_.quit(apps);
    const std::optional<QStringList> quit = co_await quitting;
    if (!self)
        co_return;
    // No value, unlike an empty list, means the quitting wasn't gone through with: the setup goes
    // back to idle without an error. An empty list goes on.
    if (!quit) {
        setState(State{});
        co_return;
    }
    run->quit = *quit;
    publish(*this, Field::showProgress, showProgress_, !run->plan.isEmpty());

    HarnessSetup::Options options;
    options.environment = run->environment;
    // Reports are merged, so an id reported twice counts once and a finished agent stays finished:
    // {a} with a report of [a, b] becomes {a, b}. The set is built aside because publish announces
    // whole assignments.
    options.progress = [self](const QStringList& done) {
        if (!self)
            return;
        std::set<QString> all = self->finished_;
        all.insert(done.begin(), done.end());
        publish(*self, Field::finished, self->finished_, std::move(all));
    };
    options.run = setupOperation(run, false);
    options.cleanup = cleanupRun(run);
    // The inner lambda is the coroutine and takes its values as parameters. Captures live in the
    // lambda object, which may be gone when the coroutine resumes, while parameters are copied
    // into its frame. False means that the model is gone or the context has stopped.
    options.wait = [self](double seconds) -> QCoro::Task<bool> {
        return [](QPointer<OnboardingSetup> model, double wait) -> QCoro::Task<bool> {
            if (!model)
                co_return false;
            // Multiplied before the cast, so fractions count: 0.5 s becomes 500 ms.
            auto sleeping = model->context_.sleep(std::chrono::milliseconds(qint64(wait * 1000)));
            co_await sleeping;
            co_return model && !model->context_.stopped;
        }(self, seconds);
    };
    // The error is kept and handled after the block because C++ forbids co_await inside a catch
    // handler, and reopening the apps has to be awaited.
    std::exception_ptr changeError;
    try {
        auto applying = HarnessSetup::apply(run->plan, run->keys, options);
        co_await applying;
    } catch (...) {
        changeError = std::current_exception();
    }
    if (!self)
        co_return;
    // An outdated CLI ends the setup at the update page. Other errors only leave a message and the
    // flow goes on, since some agents may have changed before the error and the list read next
    // shows which.
    if (changeError) {
        const auto cli = HarnessSetup::cliError(changeError);
        if (cli && cli->kind() == CLIError::Kind::outdated) {
            auto reopening = quitting_.reopen(run->quit);
            co_await reopening;
            if (self)
                sendToUpdate();
            co_return;
        }
        run->message = OnboardingFailure::describe(changeError);
    }

    // Read after a failed change too. If the read fails for a reason other than an outdated CLI,
    // `listed` stays empty and the results are judged by the rows already held.
    std::optional<QByteArray> listed;
    std::exception_ptr confirmError;
    try {
        auto listing = setupRun(run, Command::configureList, 55);
        listed = co_await listing;
    } catch (...) {
        confirmError = std::current_exception();
    }
    if (!self)
        co_return;
    if (const auto cli = HarnessSetup::cliError(confirmError);
        cli && cli->kind() == CLIError::Kind::outdated) {
        auto reopening = quitting_.reopen(run->quit);
        co_await reopening;
        if (self)
            sendToUpdate();
        co_return;
    }
    if (listed) {
        try {
            auto rows = Wire::decode<std::vector<Harness>>(listed->toStdString());
            agents_.replace(ClaudeDesktop::inject(std::move(rows), run->environment));
            // Set after the decode and the replacement, so output that can't be decoded counts as
            // no list and the earlier rows stay.
            run->confirmed = true;
        } catch (...) {
        }
        if (!run->plan.connects.isEmpty()) {
            // New keys then count as the account's.
            auto keys = keys_.load(run->policy);
            co_await keys;
            if (!self)
                co_return;
        }
    }
    // The policy may have changed during the waits. The verdict is carried out of the handler in a
    // flag because the apps must be reopened, with an await, before the failure shows. No results
    // are published on this path.
    bool allowed = true;
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
    } catch (...) {
        allowed = false;
    }
    if (!allowed) {
        auto reopening = quitting_.reopen(run->quit);
        co_await reopening;
        if (self)
            fail(PolicyDenied::description());
        co_return;
    }

    // Comes before the results, which take the pending moves as an input.
    agents_.noteMoves(run->plan.reconnect, run->expected);
    publish(*this, Field::results, results_,
            run->plan.results(agents_.harnesses(), agents_.pendingMoves()));
    // An empty map counts as success. With {a: true, b: false} it turns false, and the general
    // sentence is used only if the change left no message of its own.
    bool allTook = true;
    for (const auto& [id, took] : results_)
        allTook = allTook && took;
    if (!run->message && !allTook)
        run->message = QStringLiteral(
            "Some agents didn't change. Try again, or change them later from the status bar.");

    // Connectors are set up even when the agents' part left a message, and they work from the list
    // as it stands after the change.
    if (!run->targets.isEmpty()) {
        auto enabling =
            connectors_.setUp(run->targets, setupOperation(run, true), agents_.harnesses());
        OnboardingConnectors::SetupDone connectors = co_await enabling;
        if (!self)
            co_return;
        // A message from the connectors replaces the agents' one; without it, the earlier message
        // stands.
        if (connectors.message)
            run->message = std::move(connectors.message);
        run->configured = std::move(connectors.configured);
    }
    // Put off until the connectors are done, so that the apps aren't started between the two
    // changes.
    auto reopening = quitting_.reopen(run->quit);
    const QStringList stayedShut = co_await reopening;
    if (!self)
        co_return;
    if (!stayedShut.isEmpty())
        publish(*this, Field::restartAgents, restartAgents_, restartAgents_ + stayedShut);

    // Recording and offering restarts come before the ending state, so the restarts are filled in
    // by the time listeners see done or failed.
    auto recording = recordChanges(run);
    co_await recording;
    if (self)
        endSetup(run);
}

// True only if the CLI is signed in at the policy's deployment, a usage read succeeds and the
// policy still allows configuring. Every failure, a mismatch included, lands in the one handler,
// which publishes it and returns false. run->policy.policy must be set, as it is dereferenced
// here.
QCoro::Task<bool> OnboardingSetup::managedAccountCheck(std::shared_ptr<Run> run) {
    QPointer<OnboardingSetup> self(this);
    try {
        auto reading = setupRun(run, Command::accountStatus, 55);
        const QByteArray output = co_await reading;
        const auto status = Wire::decode<AccountStatus>(output.toStdString());
        const auto expected = run->policy.policy->value(QStringLiteral("UIBaseURL"));
        // An origin missing on either side counts as a mismatch. Both are normalized, so
        // differences that normalizing removes don't fail the setup.
        if (!status.authenticated || !status.origin || !expected ||
            CorvaneTarget::normalized(*status.origin) != CorvaneTarget::normalized(*expected))
            throw PolicyDenied();
        // The output isn't used. The run is made for its failure: a status that says signed in
        // isn't enough by itself.
        auto usage =
            setupRun(run, Command::usage(HistoryRange::today().usageArguments(context_.now())), 30);
        co_await usage;
        PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
        co_return true;
    } catch (...) {
        if (self)
            fail(OnboardingFailure::describe(std::current_exception()));
        co_return false;
    }
}

// As this is a coroutine, a policy denial reaches the caller at its co_await, not at the call. No
// member is touched after the wait, so no QPointer is needed.
QCoro::Task<QByteArray> OnboardingSetup::setupRun(std::shared_ptr<Run> run, QStringList arguments,
                                                  double timeout, Environment environment) {
    PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
    auto running = context_.run(std::move(arguments), timeout, false, std::move(environment),
                                std::make_shared<CLIWorker>(), run->policy);
    co_return co_await running;
}

// Every command is gated against the setup's snapshot. A key the change creates is noted by
// its last four; enabling the desktop app's connectors first quits the app if it runs again.
HarnessSetup::Run OnboardingSetup::setupOperation(std::shared_ptr<Run> run, bool connectors) {
    QPointer<OnboardingSetup> self(this);
    return [self, run, connectors](QStringList arguments,
                                   Environment environment) -> QCoro::Task<QByteArray> {
        // Parameters replace captures for the same reason as in options.wait. A destroyed model is
        // reported as a cancel, so the caller gets an error and not an empty output.
        return [](QPointer<OnboardingSetup> model, std::shared_ptr<Run> setup, bool connectors,
                  QStringList words, Environment extra) -> QCoro::Task<QByteArray> {
            if (!model)
                throw CLIError::cancelled();
            // Tested here although setupRun tests it again, because the app below must not be quit
            // under a policy that forbids the change.
            PolicyAccess::require(PolicyAccess::Operation::configure(), setup->policy);
            if (connectors && words == Command::enableConnector(ClaudeDesktop::harness) &&
                model->context_.services.desktopApps->isRunning(desktopApp)) {
                auto quitting = model->quitting_.quit({desktopApp});
                co_await quitting;
                if (!model)
                    throw CLIError::cancelled();
            }
            // The command is recognized by its first two words. createKey is built with an empty
            // name just to get that prefix, so a run matches whatever its key is called.
            const bool creates =
                !connectors && words.mid(0, 2) == Command::createKey(QString()).mid(0, 2);
            auto running = model->setupRun(setup, words, connectors ? 60 : 180, std::move(extra));
            const QByteArray output = co_await running;
            if (creates && model)
                model->keys_.noteMade(output);
            co_return output;
        }(self, run, connectors, std::move(arguments), std::move(environment));
    };
}

// Locking a key that no agent took must not stop with the model: it runs on the CLI the setup
// located, under the setup's policy, on a worker that shutdown does not cancel.
HarnessSetup::Run OnboardingSetup::cleanupRun(std::shared_ptr<Run> run) {
    // Captures the Run and no pointer to the model, so the coroutine can finish after the model is
    // destroyed.
    return [run](QStringList arguments, Environment environment) -> QCoro::Task<QByteArray> {
        return [](std::shared_ptr<Run> setup, QStringList words,
                  Environment extra) -> QCoro::Task<QByteArray> {
            if (!setup->cli)
                throw CLIError::missing();
            CLIRun::Options options;
            options.timeout = std::chrono::seconds(60);
            options.environment = std::move(extra);
            options.expected = setup->policy;
            auto running = CLIRun::run(CLIRun::located(*setup->cli), std::move(words),
                                       std::make_shared<CLIWorker>(), std::move(options));
            const QByteArray output = co_await running;
            co_return output;
        }(run, std::move(arguments), std::move(environment));
    };
}

QCoro::Task<void> OnboardingSetup::recordChanges(std::shared_ptr<Run> run) {
    QPointer<OnboardingSetup> self(this);
    // With a confirmed list the results say which agents changed; without one they are withheld
    // and only finished_ is left to go by.
    const std::set<QString> written = HarnessSetupPlan::written(
        run->confirmed ? std::optional<std::map<QString, bool>>(results_) : std::nullopt,
        finished_);
    std::map<QString, SettingsChange> changes;
    for (const QString& id : written) {
        if (run->plan.connects.contains(id))
            changes[id] = SettingsChange::of(SettingsChange::Kind::setUp);
        else if (run->plan.disconnects.contains(id))
            changes[id] = SettingsChange::of(SettingsChange::Kind::turnedOff);
    }
    // Runs second so that it overwrites: an agent both connected and configured goes from setUp to
    // setUpWithConnectors, and one that was only a connector target gets connectorsAdded.
    for (const QString& id : run->configured)
        changes[id] = SettingsChange::of(run->plan.connects.contains(id)
                                             ? SettingsChange::Kind::setUpWithConnectors
                                             : SettingsChange::Kind::connectorsAdded);
    // Nothing was written, so there is nothing to record and no session to restart; setupTask
    // still goes on to endSetup.
    if (changes.empty())
        co_return;

    auto environmentTask = context_.agentEnvironment();
    Environment agents = co_await environmentTask;
    if (!self)
        co_return;
    const QString homeFolder = context_.services.home;
    const QString ledger = context_.services.ledgerDirectory;
    // Stays ahead of the offer, which moves `agents` away. A pending message makes `show` false,
    // so the restarts don't come up over a failure.
    SettingsChanges::record(changes, run->started, agents, run->before, homeFolder, ledger);
    auto offering = restarts_.offer(std::move(agents), !run->message);
    co_await offering;
}

// appsQuitEnded goes out for failed setups as well, before the ending state. connectorsOnlyDone
// follows the done state, so its listeners already see it.
void OnboardingSetup::endSetup(std::shared_ptr<Run> run) {
    if (!run->quit.isEmpty())
        emit appsQuitEnded();
    if (run->message) {
        fail(*run->message);
        return;
    }
    setState(State{Case::done, {}});
    if (run->plan.isEmpty())
        emit connectorsOnlyDone();
}

// Goes to idle and not to failed, so no ending is recorded and no error is shown beside the update
// page.
void OnboardingSetup::sendToUpdate() {
    setState(State{});
    cliUpdate_.setOutdated(true);
    hideProgress();
    agents_.setAskingKey(false);
}

// Can be called repeatedly: the flag is set only once the preset is on and an agent is connected,
// so calls made too early don't use up the one request.
void OnboardingSetup::enableBackgroundAgentIfRequested() {
    if (backgroundAgentRequested_)
        return;
    if (!BackgroundAgentPreset::enabledNow())
        return;
    const std::vector<Harness>& rows = agents_.harnesses();
    const bool anyConnected =
        std::any_of(rows.begin(), rows.end(), [](const Harness& row) { return row.connected; });
    if (!anyConnected)
        return;
    backgroundAgentRequested_ = true;
    if (!context_.services.enableBackgroundAgent)
        return;
    QPointer<OnboardingSetup> self(this);
    // The service gets a way to locate the CLI, not a located one. The model may be gone by the
    // time it is called, which then counts as a cancel.
    context_.services.enableBackgroundAgent([self]() -> QCoro::Task<ResolvedCLI> {
        return [](QPointer<OnboardingSetup> model) -> QCoro::Task<ResolvedCLI> {
            if (!model)
                throw CLIError::cancelled();
            auto locating = model->context_.locate(false);
            co_return co_await locating;
        }(self);
    });
}
