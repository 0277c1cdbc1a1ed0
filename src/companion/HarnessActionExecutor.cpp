/*
 * Carries a harness change through the CLI as a chain of coroutines. perform gates the action by
 * policy, takes the start time and launch file fingerprints, and hands over to the coroutine for
 * its kind, which runs the command, records the settings change, reads the result back and sets
 * the panel's message. Actions share one worker and one policy snapshot, so they have to run one
 * after another; an update has a worker of its own. The executor can be destroyed during an await,
 * and the QPointer named self tells a resumed coroutine whether it still exists.
 */
#include "companion/HarnessActionExecutor.h"

#include "cli/AccountStatus.h"
#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/ModelLabel.h"
#include "cli/Wire.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyDenied.h"
#include "sessions/LaunchFiles.h"
#include "setup/HarnessSetupPlan.h"
#include "telemetry/TelemetryFailure.h"
#include "usage/HistoryRange.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QString saved = QStringLiteral("Saved. Start a new harness session to use this change.");

} // namespace

HarnessActionExecutor::HarnessActionExecutor(HarnessActions& actions) : actions_(actions) {
    replaceWorker();
}

// A step that is still waiting holds the worker too, so letting go of it here would not end the
// run; cancel does.
HarnessActionExecutor::~HarnessActionExecutor() {
    if (worker_)
        worker_->cancel();
}

QString HarnessActionExecutor::note(const std::exception_ptr& error) {
    return actions_.services().note(error);
}

QDateTime HarnessActionExecutor::now() const {
    return actions_.services().clock->now();
}

// timeScale stretches or shrinks the timeouts made here: 60 seconds at a scale of 0.5 become 30000
// ms. Fractions of a millisecond are cut off.
std::chrono::milliseconds HarnessActionExecutor::seconds(double value) const {
    return std::chrono::milliseconds(qint64(value * 1000 * actions_.services().timeScale));
}

void HarnessActionExecutor::cancel() {
    if (worker_)
        worker_->cancel();
}

// Cancels what the old worker runs and puts a fresh one in its place, with 120 seconds as its
// general timeout; step passes a timeout of its own for each run.
void HarnessActionExecutor::replaceWorker() {
    if (worker_)
        worker_->cancel();
    QPointer<HarnessActionExecutor> self(this);
    HarnessRunner::Settings settings = runnerSettings(120);
    // Only the current worker's runs are held to the action's snapshot.
    auto made = std::make_shared<HarnessRunner*>(nullptr);
    // The callback must know its own worker, which exists only after make returns, so it reads the
    // address from a shared cell filled in afterwards. A replaced worker no longer matches worker_
    // and gets no snapshot, so it can't pick up that of a later action.
    settings.expected = [self, made]() -> std::optional<PolicySnapshot> {
        if (self && self->worker_.get() == *made)
            return self->actionPolicy_;
        return std::nullopt;
    };
    worker_ = HarnessRunner::make(std::move(settings));
    *made = worker_.get();
}

HarnessRunner::Settings HarnessActionExecutor::runnerSettings(double timeout) {
    QPointer<HarnessActionExecutor> self(this);
    HarnessRunner::Settings settings;
    settings.locate = actions_.services().locate;
    settings.timeout = seconds(timeout);
    // A runner can outlive the executor, so the callback goes through the QPointer, and the
    // service hook is optional.
    settings.succeeded = [self](const QStringList& arguments) {
        if (self && self->actions_.services().cliSucceeded)
            self->actions_.services().cliSucceeded(arguments);
    };
    return settings;
}

// Takes the needed version from the CLI's message: "requires 2.1.0 or newer" gives "Update Name to
// 2.1.0". A message without three numbers followed by "or newer" gives just "Update Name".
QString HarnessActionExecutor::updateNote(const QString& name, const QString& message) {
    static const QRegularExpression version(QStringLiteral("\\d+\\.\\d+\\.\\d+(?= or newer)"));
    const QRegularExpressionMatch match = version.match(message);
    QString text = QStringLiteral("Update ") + name;
    if (match.hasMatch())
        text += QStringLiteral(" to ") + match.captured(0);
    return text;
}

HarnessSetup::Run HarnessActionExecutor::runner() {
    return worker_->operation();
}

QCoro::Task<QByteArray> HarnessActionExecutor::step(QStringList arguments, double timeout,
                                                    Environment environment) {
    // The local copy keeps this worker alive until its run ends, even if replaceWorker puts
    // another in its place meanwhile.
    auto worker = worker_;
    auto run = worker->run(std::move(arguments), std::move(environment), seconds(timeout));
    co_return co_await run;
}

// Throws unless the CLI is signed in at the origin the policy names and can read today's usage. It
// returns nothing, so coming back without an exception is the approval.
QCoro::Task<void> HarnessActionExecutor::managedAccountCheck(const PolicySnapshot& fresh) {
    auto reading = step(Command::accountStatus, 55);
    const QByteArray output = co_await reading;
    const auto status = Wire::decode<AccountStatus>(output.toStdString());
    const QString expected =
        fresh.policy ? fresh.policy->value(QStringLiteral("UIBaseURL")).value_or(QString())
                     : QString();
    if (!status.authenticated || !status.origin ||
        CorvaneTarget::normalized(*status.origin) != expected)
        throw PolicyDenied();
    // The usage output is not looked at; the read is there to fail if the account can't be used.
    auto usage = step(Command::usage(HistoryRange::today().usageArguments(now())), 30);
    co_await usage;
}

// Runs one action from the gate to its telemetry. The action is a parameter by value and so lives
// in this frame, which keeps the references passed to the coroutines below valid while they are
// awaited.
QCoro::Task<void> HarnessActionExecutor::perform(HarnessAction action, PolicySnapshot policy) {
    QPointer<HarnessActionExecutor> self(this);
    // Set before the gate, because the account check already runs commands on the shared worker,
    // and those are held to this snapshot.
    actionPolicy_ = policy;
    std::exception_ptr failure;

    // The gate and, on managed installs, the account check come before any change.
    bool passed = false;
    try {
        // Checks the snapshot the action was queued with against the policy in force now, and
        // returns the one the account check goes by.
        const PolicySnapshot fresh =
            PolicyAccess::require(PolicyAccess::Operation::configure(), policy);
        if (fresh.policy) {
            auto checking = managedAccountCheck(fresh);
            co_await checking;
        }
        passed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!passed) {
        actions_.panel().setActionMessage(CLIError::describe(failure));
        // Only the refused action's own marker goes: later actions still run and keep theirs.
        const bool toggling = action.kind == HarnessAction::Kind::enable ||
                              action.kind == HarnessAction::Kind::disable;
        if (toggling && actions_.pendingHarnessChanges().count(action.harness))
            actions_.clearPending(action.harness);
        if (action.kind == HarnessAction::Kind::workload &&
            actions_.applyingWorkloads().count(action.harness))
            actions_.clearApplying(action.harness);
    } else if (action.kind == HarnessAction::Kind::enableBackgroundAgent) {
        // Changes no harness settings, so it needs neither fingerprints nor a record.
        auto running = enableBackgroundAgent();
        failure = (co_await running).error;
    } else {
        // Both are taken before the command runs, because the record made afterwards needs the
        // state from before the change.
        const QDateTime started = now();
        auto fingerprints = launchFiles({action.harness});
        Fingerprints before = co_await fingerprints;
        if (!self)
            co_return;
        switch (action.kind) {
        case HarnessAction::Kind::disable: {
            auto running = disable(action.harness, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::enable: {
            auto running = enable(action.harness, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::model: {
            auto running = changeModel(action.harness, action.model, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::workload: {
            auto running = changeWorkload(action, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::enableBackgroundAgent:
            break;
        }
    }
    if (!self)
        co_return;
    // Commands that the worker runs between actions are not held to the snapshot of a finished
    // one.
    actionPolicy_.reset();
    // Sent for refused actions too, with the refusal as the failure. An action whose executor has
    // gone sends nothing.
    actions_.services().telemetry(QStringLiteral("harness_change"), action.telemetry(),
                                  failure ? std::optional(TelemetryFailure::of(failure))
                                          : std::nullopt);
}

QCoro::Task<HarnessActionExecutor::Ending>
HarnessActionExecutor::disable(const QString& h, QDateTime started, Fingerprints before) {
    QPointer<HarnessActionExecutor> self(this);
    std::exception_ptr failure;
    try {
        auto change = step(Command::disconnect(h), 60, ClaudeDesktop::disconnectEnvironment({h}));
        co_await change;
    } catch (...) {
        failure = std::current_exception();
    }
    // The change is recorded before it is confirmed: the command has succeeded by now, and the
    // record should stand even if the confirming read fails.
    if (!failure) {
        auto recording = settingsChanged({h}, SettingsChange::of(SettingsChange::Kind::turnedOff),
                                         started, before);
        co_await recording;
        if (!self)
            co_return Ending{failure};
        try {
            auto confirming = confirmConnection(h, false);
            co_await confirming;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return Ending{failure};
    if (failure)
        actions_.panel().setActionMessage(note(failure));
    else
        actions_.panel().setNotice(saved);
    // Cleared after success and failure alike, so that the row does not stay marked as changing.
    actions_.clearPending(h);
    co_return Ending{failure};
}

QCoro::Task<HarnessActionExecutor::Ending>
HarnessActionExecutor::enable(const QString& h, QDateTime started, Fingerprints before) {
    QPointer<HarnessActionExecutor> self(this);
    std::exception_ptr failure;
    try {
        // The plan covers the harnesses already connected as well as the new one: with A and B
        // connected, enabling C selects A, B and C.
        std::set<QString> selected{h};
        for (const Harness& row : actions_.harnesses())
            if (row.connected)
                selected.insert(row.harness);
        auto environment = actions_.services().harnessEnvironment();
        const Environment env = co_await environment;
        if (!self)
            co_return Ending{failure};
        const HarnessSetupPlan plan(actions_.harnesses(), selected, {});
        HarnessSetup::Options options;
        options.environment = env;
        options.run = runner();
        options.scheduler = actions_.services().scheduler;
        auto connecting = HarnessSetup::connect(plan, HarnessSetup::KeyChoice{{h}, false}, options);
        // A failure here skips the record and the confirmation and goes straight to the catch.
        co_await connecting;
        auto recording = settingsChanged({h}, SettingsChange::of(SettingsChange::Kind::turnedOn),
                                         started, before);
        co_await recording;
        if (!self)
            co_return Ending{failure};
        auto confirming = confirmConnection(h, true);
        co_await confirming;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Ending{failure};
    if (!failure) {
        actions_.clearUpdateNote(h);
        // An agent that is too old is no plain failure: its row gets a note offering the update,
        // and the panel shows no message. The action still ends with the failure, which telemetry
        // reports.
        actions_.panel().setNotice(saved);
    } else if (const auto e = HarnessSetup::cliError(failure); e && e->isHarnessOutdated()) {
        const Harness* row = actions_.harness(h);
        // The row can be missing from the list, and the note then reads "Update it to 2.1.0", for
        // example.
        actions_.setUpdateNote(
            h, updateNote(row ? row->name : QStringLiteral("it"), e->errorDescription()));
    } else {
        actions_.panel().setActionMessage(note(failure));
    }
    actions_.clearPending(h);
    co_return Ending{failure};
}

QCoro::Task<HarnessActionExecutor::Ending> HarnessActionExecutor::changeModel(const QString& h,
                                                                              const QString& m,
                                                                              QDateTime started,
                                                                              Fingerprints before) {
    QPointer<HarnessActionExecutor> self(this);
    std::exception_ptr failure;
    try {
        auto change = step(Command::setModel(h, m), 60);
        co_await change;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Ending{failure};
    if (failure) {
        actions_.panel().setActionMessage(note(failure));
        co_return Ending{failure};
    }
    // The label comes from the catalog if this harness has one loaded; otherwise display has to
    // make do with the model id.
    const auto& choices = actions_.catalogs().modelChoices();
    const auto catalog = choices.find(h);
    const QString label = ModelLabel::display(
        m, catalog != choices.end() ? std::optional(catalog->second) : std::nullopt);
    auto recording = settingsChanged({h}, SettingsChange::modelChange(m, label), started, before);
    co_await recording;
    if (!self)
        co_return Ending{failure};
    // The model is already changed, so a failed read of the workloads does not fail the action.
    // The set then stays empty and is handed on as such, and the notice still says saved.
    std::optional<StrategySet> set;
    try {
        auto reading = step(Command::workloads(h), 55);
        const QByteArray output = co_await reading;
        set = Wire::decode<StrategySet>(output.toStdString());
    } catch (...) {
    }
    if (!self)
        co_return Ending{failure};
    actions_.workloads().storeStrategySet(h, std::move(set),
                                          actions_.services().clock->monotonic());
    actions_.panel().setNotice(saved);
    co_return Ending{failure};
}

QCoro::Task<HarnessActionExecutor::Ending>
HarnessActionExecutor::changeWorkload(const HarnessAction& action, QDateTime started,
                                      Fingerprints before) {
    QPointer<HarnessActionExecutor> self(this);
    // A copy, used after each of the awaits below.
    const QString h = action.harness;
    const StrategyChoice choice = action.choice.value_or(StrategyChoice{});
    std::exception_ptr failure;
    // Parts a failed command from a failed confirmation: only a command that went through is
    // recorded and read back.
    bool changed = false;
    try {
        auto change = step(Command::setModel(h, action.model), 60);
        co_await change;
        changed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (changed) {
        auto recording = settingsChanged(
            {h}, SettingsChange::modelChange(action.model, choice.name), started, before);
        co_await recording;
        if (!self)
            co_return Ending{failure};
        try {
            auto reading = step(Command::workloads(h), 55);
            const QByteArray output = co_await reading;
            const auto set = Wire::decode<StrategySet>(output.toStdString());
            // Stored before the comparison, so the picker shows what the CLI really uses even when
            // that is not the workload asked for.
            if (self)
                actions_.workloads().storeStrategySet(h, set,
                                                      actions_.services().clock->monotonic());
            // Setting the model is not proof enough: the CLI must name the chosen workload as
            // current, compared by id. The throw lands in the catch below and becomes the action's
            // failure.
            const auto current = set.current();
            if (!current || current->id() != choice.id())
                throw CLIError::failed(
                    1, QStringLiteral(
                           "The CLI did not confirm the new workload. Refresh and try again."));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return Ending{failure};
    if (failure) {
        const QString text = note(failure);
        // The text goes to the picker and to the panel, so it is seen whichever of them is open.
        actions_.catalogs().setPickerError(h, text);
        actions_.panel().setActionMessage(text);
    } else {
        actions_.catalogs().setPickerError(h, std::nullopt);
        actions_.panel().setNotice(saved);
    }
    // The counterpart of the marker perform clears for a refused workload change; here it goes on
    // either outcome.
    actions_.clearApplying(h);
    co_return Ending{failure};
}

QCoro::Task<HarnessActionExecutor::Ending> HarnessActionExecutor::enableBackgroundAgent() {
    QPointer<HarnessActionExecutor> self(this);
    std::exception_ptr failure;
    try {
        auto run = step(Command::enableAgent, 60);
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure)
        co_return Ending{failure};
    // Without a configured Corvane there is nothing for the agent to do yet, so this error is
    // swallowed: no message is shown, and the empty ending makes perform report a success.
    if (const auto e = HarnessSetup::cliError(failure); e && e->isCorvaneUnconfigured())
        co_return Ending{};
    actions_.panel().setActionMessage(
        QStringLiteral("Corvane's background agent couldn't start: ") + note(failure));
    co_return Ending{failure};
}
QCoro::Task<HarnessActionExecutor::Fingerprints>
HarnessActionExecutor::launchFiles(QStringList harnesses) {
    auto environment = actions_.services().harnessEnvironment();
    const Environment env = co_await environment;
    // Copied here, so that the work on the other thread uses its own values and does not reach
    // into the executor.
    const QString home = actions_.services().home;
    // Hashing reads the agents' files: never on the main thread.
    auto hashing = Blocking::run(
        [harnesses, env, home] { return LaunchFiles::fingerprints(harnesses, env, home); });
    co_return co_await hashing;
}

QCoro::Task<void> HarnessActionExecutor::settingsChanged(QStringList harnesses,
                                                         SettingsChange change, QDateTime started,
                                                         Fingerprints before) {
    QPointer<HarnessActionExecutor> self(this);
    auto environment = actions_.services().harnessEnvironment();
    const Environment env = co_await environment;
    if (!self)
        co_return;
    std::map<QString, SettingsChange> changes;
    // Each harness gets the same change, keyed by its id; a duplicate id would be recorded once.
    for (const QString& id : harnesses)
        changes.emplace(id, change);
    const QString home = actions_.services().home;
    const QString directory = actions_.services().ledgerDirectory;
    auto recording = Blocking::run([changes, started, env, before, home, directory] {
        SettingsChanges::record(changes, started, env, before, home, directory);
        return true;
    });
    co_await recording;
    // Asked for only once the record call has returned, so the scan does not run ahead of it.
    if (self && actions_.services().scanSessions)
        actions_.services().scanSessions();
}

// Reads the harness list back from the CLI and throws unless the row now has the wanted state. A
// normal return means confirmed; a missing row counts as not confirmed.
QCoro::Task<void> HarnessActionExecutor::confirmConnection(QString harness, bool connected) {
    QPointer<HarnessActionExecutor> self(this);
    auto reading = step(Command::configureList, 55);
    const QByteArray output = co_await reading;
    auto rows = Wire::decode<std::vector<Harness>>(output.toStdString());
    // Throws rather than returns, because a plain return would tell the caller that the change was
    // confirmed.
    if (!self)
        throw CLIError::cancelled();
    rows = ClaudeDesktop::inject(std::move(rows), actions_.services().desktopEnvironment
                                                      ? actions_.services().desktopEnvironment()
                                                      : std::nullopt);
    // The rows are replaced before the check, so the panel shows the state the CLI reports even
    // when it is not the wanted one.
    actions_.setHarnesses(rows);
    if (connected && actions_.services().prefetchModels)
        actions_.services().prefetchModels();
    for (const Harness& row : actions_.harnesses())
        if (row.harness == harness) {
            if (row.connected == connected)
                co_return;
            // The right row in the wrong state leads to the same error as no row at all.
            break;
        }
    throw CLIError::failed(
        1, QStringLiteral("The CLI did not confirm the change. Refresh and try again."));
}
void HarnessActionExecutor::update(const QString& h) {
    if (actions_.quitting())
        return;
    if (!actions_.markUpdating(h))
        return; // one update per agent at a time
    // Not awaited: a QCoro task starts at once and goes on after its Task object is gone. The name
    // is passed by value, so the coroutine has its own copy.
    runUpdate(h);
}

// Updates an agent outside the queue, with up to 600 seconds instead of the shared worker's 120.
// Since the runner is separate, cancel and replaceWorker do not stop an update.
QCoro::Task<void> HarnessActionExecutor::runUpdate(QString h) {
    QPointer<HarnessActionExecutor> self(this);
    // A worker of its own, held to no queued snapshot.
    auto runner = HarnessRunner::make(runnerSettings(600));
    std::exception_ptr failure;
    try {
        auto run = runner->run(Command::updateHarness(h), {});
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        actions_.clearUpdateNote(h);
        const Harness* row = actions_.harness(h);
        // An agent that is not connected is toggled after its update, which takes up again an
        // enabling that failed because the agent was too old. A connected one is left alone.
        if (row && !row->connected)
            actions_.toggleHarness(h);
    } else {
        // The reason takes the place of the update note on the row, where the update was started.
        actions_.setUpdateNote(h, note(failure));
    }
    // Needed on both outcomes, since markUpdating refuses a new update while the marker is set.
    actions_.clearUpdating(h);
    actions_.services().telemetry(
        QStringLiteral("harness_change"), {{"action", "update"}, {"harness", h}},
        failure ? std::optional(TelemetryFailure::of(failure)) : std::nullopt);
}
