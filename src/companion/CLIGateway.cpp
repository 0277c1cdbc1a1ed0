/*
 * Turns many independent requests for the CLI into one search and a set of tracked child runs, and
 * keeps the resulting state for the views. A run asks cli() for the executable, which answers from
 * resolved_, joins the search in resolving_, or starts one on a blocking thread. The outcome flows
 * back through succeeded() or note(), which lift or record the problem that the changed signal
 * announces. Installing and checking again share install_ as their busy flag and both drop
 * resolved_, so the next run searches anew. Coroutines here can outlive the gateway, so they hold
 * a QPointer and test it after a wait before touching members.
 */
#include "companion/CLIGateway.h"

#include "cli/CLICapabilities.h"
#include "cli/CLIError.h"
#include "cli/CLIGate.h"
#include "cli/CLIInstaller.h"
#include "cli/CLILocator.h"
#include "cli/CLIRun.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/InstallerProcess.h"
#include "companion/CompanionServices.h"
#include "platform/Blocking.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "platform/ThreadHop.h"
#include "policy/PolicyAccess.h"
#include "setup/HarnessSetup.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>
#include <coroutine>

// The search for the CLI in progress; callers that arrive meanwhile wait for its result.
struct CLIGateway::Search {
    bool done = false;
    std::optional<ResolvedCLI> result;
    // No result: why, when it is not a missing CLI.
    std::exception_ptr error;
    // Each waiter is kept with the origin it suspended on, so finish() resumes it there.
    std::vector<std::pair<std::coroutine_handle<>, ThreadHop::Origin>> waiters;

    // The outcome is stored before anyone is resumed, since a waiter reads it as soon as it runs.
    // The list is moved out first, so the loop walks a vector that no resumed coroutine can
    // change.
    void finish(std::optional<ResolvedCLI> found, std::exception_ptr why) {
        done = true;
        result = std::move(found);
        error = why;
        auto waiting = std::move(waiters);
        for (auto& [handle, origin] : waiting)
            origin.resume(handle);
    }

    // Awaits the end of a search. It shares ownership, so the outcome outlives the gateway's own
    // reference, and a search already done does not suspend the caller, who would otherwise never
    // be resumed.
    struct Join {
        std::shared_ptr<Search> search;
        bool await_ready() const noexcept { return search->done; }
        void await_suspend(std::coroutine_handle<> handle) {
            search->waiters.emplace_back(handle, ThreadHop::Origin::current());
        }
        std::optional<ResolvedCLI> await_resume() const { return search->result; }
    };

    // A result wins, then the stored error; with neither, the CLI counts as missing. The starter
    // of a failed search and its waiters all go through here, so they throw alike.
    ResolvedCLI take() const {
        if (result)
            return *result;
        if (error)
            std::rethrow_exception(error);
        throw CLIError::missing();
    }
};

namespace {

// False when the exception carries no CLIError, so the test sees real ones only.
template <typename Test> bool cliErrorIs(const std::exception_ptr& error, Test test) {
    const std::optional<CLIError> e = HarnessSetup::cliError(error);
    return e && test(*e);
}

} // namespace

CLIGateway::CLIGateway(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.clock)
        services_.clock = &Clock::system();
    if (!services_.locate)
        services_.locate = [](const std::optional<QString>& override) {
            return CLILocator::find(override);
        };
}

CLIGateway::~CLIGateway() = default;

// Being a coroutine, it delivers its errors where the task is awaited, not at the call.
QCoro::Task<ResolvedCLI> CLIGateway::cli() {
    if (!canRun())
        throw CLIError::missing();
    const double probed = services_.clock->secondsSince(lastProbe_);
    // A result with the login shell's path is reused for as long as its file stays executable. One
    // without it also expires once the last probe is slowData() seconds old, so a later search can
    // do better.
    if (resolved_ && CLILocator::isExecutable(resolved_->path) &&
        (resolved_->hasLoginShellPath || probed < RefreshSchedule::slowData()))
        // A copy: QCoro 0.8 moves out of a non-const lvalue given to co_return.
        co_return ResolvedCLI(*resolved_);

    if (resolving_) {
        // A copy of the pointer, because the search's starter clears resolving_ before it wakes
        // the waiters. After the wait only this copy is used, never a member, as the gateway may
        // be gone.
        std::shared_ptr<Search> search = resolving_;
        Search::Join join{search};
        co_await join;
        co_return search->take();
    }

    resolved_.reset();
    auto search = std::make_shared<Search>();
    resolving_ = search;
    QPointer<CLIGateway> self(this);
    // Copied out of services_, since the blocking job may still run after the gateway is
    // destroyed.
    auto locate = services_.locate;
    std::optional<QString> override = services_.override;
    auto task = Blocking::run([locate, override] { return locate(override); });
    std::optional<ResolvedCLI> found;
    std::exception_ptr unchecked;
    try {
        found = co_await task;
    } catch (const CLIError& e) {
        // A shell that never answered says nothing of whether the CLI is there.
        if (e.kind() == CLIError::Kind::unchecked)
            unchecked = std::current_exception();
    } catch (...) {
    }
    if (self) {
        // Cleared before finish(), so a search that is over can no longer be joined as if in
        // progress.
        if (resolving_ == search)
            resolving_.reset();
        // Noted for a failed search too. That delays no retry, because the age matters only while
        // resolved_ is set.
        lastProbe_ = services_.clock->monotonic();
    }
    // Outside the check of self: the waiters must be woken even when the gateway is gone, or they
    // would stay suspended for good.
    search->finish(found, unchecked);
    if (!found)
        co_return search->take();
    if (self) {
        resolved_ = found;
        emit located();
    }
    // Returned from the local value, as a slot of located() may have reset resolved_.
    co_return *found;
}

// Hands cli() to CLIRun as the way to find the executable, counts the run while it is in flight,
// and reports success to succeeded(). A failure is only rethrown: recording a missing or outdated
// CLI is left to a caller that passes it to note().
QCoro::Task<QByteArray> CLIGateway::run(QStringList arguments, std::shared_ptr<CLIWorker> worker,
                                        RunOptions options) {
    QPointer<CLIGateway> self(this);
    CLIRun::Options run;
    // Seconds to whole milliseconds: 55 becomes 55000, and 0.0005 is cut to 0.
    run.timeout = std::chrono::milliseconds(qint64(options.timeout * 1000));
    run.interactive = options.interactive;
    run.environment = std::move(options.environment);
    run.gate = options.background ? &CLIGate::shared() : nullptr;
    run.onStandardError = std::move(options.onStandardError);
    run.onStandardOutputLine = std::move(options.onStandardOutputLine);
    run.stillWanted = [self] {
        if (!self)
            throw CLIError::cancelled();
    };
    // Counted until the run is back here, so a waiter for none in flight never races its end.
    bool launched = false;
    // The counter is shared, not reached through the gateway, so it can still be lowered after the
    // gateway is gone.
    std::shared_ptr<std::atomic<int>> inFlight = inFlight_;
    run.launching = [&launched, inFlight] {
        launched = true;
        ++*inFlight;
    };
    std::exception_ptr error;
    QByteArray output;
    try {
        auto running = CLIRun::run([self] { return self->cli(); }, arguments, std::move(worker),
                                   std::move(run));
        output = co_await running;
    } catch (...) {
        // Held back until the counter is lowered, so failed runs leave the count right as well.
        error = std::current_exception();
    }
    // A run that ended before launching was never counted and must not be subtracted.
    if (launched)
        --*inFlight;
    if (error)
        std::rethrow_exception(error);
    if (self)
        self->succeeded(arguments);
    co_return output;
}

QCoro::Task<ValueOrError<QByteArray>> CLIGateway::attempt(QStringList arguments,
                                                          std::shared_ptr<CLIWorker> worker,
                                                          double timeout, bool background) {
    std::exception_ptr error;
    try {
        auto read = run(std::move(arguments), std::move(worker),
                        {.timeout = timeout, .background = background});
        QByteArray bytes = co_await read;
        co_return ValueOrError<QByteArray>(std::move(bytes));
    } catch (...) {
        error = std::current_exception();
    }
    co_return ValueOrError<QByteArray>(error);
}

// Uses a located CLI as it is, without the checks of age and executability that cli() makes. The
// fallback is copied before the wait, since members may not exist after it.
QCoro::Task<Environment> CLIGateway::harnessEnvironment() {
    if (resolved_)
        co_return resolved_->harnessEnvironment();
    Environment fallback = services_.environment;
    try {
        auto locating = cli();
        ResolvedCLI found = co_await locating;
        co_return found.harnessEnvironment();
    } catch (...) {
    }
    co_return fallback;
}

QString CLIGateway::describe(const std::exception_ptr& error) {
    return CLIError::describe(error);
}

// Only these two kinds change the state. Missing also forgets the path, so the next run searches;
// outdated keeps it, as the CLI is there and may serve other commands.
QString CLIGateway::note(const std::exception_ptr& error) {
    if (const std::optional<CLIError> e = HarnessSetup::cliError(error)) {
        if (e->kind() == CLIError::Kind::missing) {
            setCLIProblem(CLIProblem::missing);
            resolved_.reset();
        } else if (e->kind() == CLIError::Kind::outdated) {
            // Without a command name nothing is added for succeeded() to match, so such an error
            // alone gives no later run the means to lift the problem.
            if (!e->command().isEmpty())
                outdatedBy_.insert(e->command());
            setCLIProblem(CLIProblem::outdated);
        }
    }
    return describe(error);
}

bool CLIGateway::wasCancelled(const std::exception_ptr& error) {
    return cliErrorIs(error,
                      [](const CLIError& e) { return e.kind() == CLIError::Kind::cancelled; });
}

bool CLIGateway::isOutdated(const std::exception_ptr& error) {
    return cliErrorIs(error,
                      [](const CLIError& e) { return e.kind() == CLIError::Kind::outdated; });
}

bool CLIGateway::rejectsArguments(const std::exception_ptr& error) {
    return cliErrorIs(error, [](const CLIError& e) { return e.rejectsArguments(); });
}

// With "a b" and "a c" both found too old, a good run of "a d" changes nothing, while one of "a b"
// lifts the whole problem, "a c" included.
void CLIGateway::succeeded(const QStringList& arguments) {
    if (cliProblem_ == CLIProblem::outdated && !outdatedBy_.count(CLIRun::commandOf(arguments)))
        return;
    setCLIProblem(std::nullopt);
}

// Leaving the outdated state empties its command set, so a later outdated problem starts with
// none. The change is announced for an equal value too, hence after each good run that gets here.
void CLIGateway::setCLIProblem(std::optional<CLIProblem> problem) {
    if (problem != CLIProblem::outdated)
        outdatedBy_.clear();
    cliProblem_ = problem;
    // Each kind is reported once per run of the application.
    if (problem && services_.telemetry &&
        std::find(reported_.begin(), reported_.end(), *problem) == reported_.end()) {
        reported_.push_back(*problem);
        services_.telemetry->event(
            QStringLiteral("cli_problem"),
            {{QStringLiteral("kind"),
              TelemetryValue(*problem == CLIProblem::missing ? QStringLiteral("missing")
                                                             : QStringLiteral("outdated"))}},
            TelemetryLevel::warn);
    }
    emit changed(Field::cliProblem);
}

// An earlier worker under the key is replaced, not cancelled; its own endReader() then finds
// another worker and leaves the entry alone.
std::shared_ptr<CLIWorker> CLIGateway::newReader(const QString& key) {
    auto worker = std::make_shared<CLIWorker>();
    readers_[key] = worker;
    return worker;
}

// A newer read of the same key stays reachable for shutdown and for the duplicate guards.
void CLIGateway::endReader(const QString& key, const std::shared_ptr<CLIWorker>& worker) {
    auto it = readers_.find(key);
    if (it != readers_.end() && it->second == worker)
        readers_.erase(it);
}

// Entries stay in the map after the cancel; endReader() removes them when their reads finish.
void CLIGateway::cancelReaders(const std::function<bool(const QString&)>& matching) {
    for (const auto& [key, worker] : readers_)
        if (matching(key))
            worker->cancel();
}

void CLIGateway::setInstall(InstallState state) {
    install_ = std::move(state);
    emit changed(Field::cliInstall);
}

// The working state covers an installation and a check alike, so a second request during either is
// ignored. It is set before the task starts, and installer_ is kept so that cancel() can reach the
// process.
void CLIGateway::install(bool updating) {
    if (!canRun() || cancelled_ || install_.which == InstallState::Case::working)
        return;
    if (!canInstall()) {
        checkTask();
        return;
    }
    setInstall({InstallState::Case::working, {}});
    auto installer = std::make_shared<InstallerProcess>();
    installer_ = installer;
    installTask(updating, installer,
                CLIInstaller::environment(services_.environment, services_.home));
}

QCoro::Task<void> CLIGateway::installTask(bool updating,
                                          std::shared_ptr<InstallerProcess> installer,
                                          Environment environment) {
    QPointer<CLIGateway> self(this);
    const TelemetryFields fields{{QStringLiteral("surface"), "menu"},
                                 {QStringLiteral("updating"), updating}};
    const QString command = services_.hooks && services_.hooks->installerCommand
                                ? services_.hooks->installerCommand()
                                : CLIInstaller::command();
    const auto operation =
        updating ? PolicyAccess::Operation::updateCLI() : PolicyAccess::Operation::provisionCLI();
    std::exception_ptr error;
    try {
        // The job owns copies and a share of the installer, so it needs nothing from the gateway
        // while it runs.
        auto job = Blocking::run([installer, command, environment, operation] {
            installer->run(command, environment, CLIInstaller::timeout, operation);
        });
        co_await job;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    // The old path is dropped because the installer may have put the CLI elsewhere. State and
    // installer_ are settled before installed() is emitted, so its listeners find no installation
    // in progress and their runs search afresh.
    if (!error) {
        setInstall({});
        resolved_.reset();
        setCLIProblem(std::nullopt);
        if (services_.telemetry)
            services_.telemetry->result(QStringLiteral("cli_install"), fields, std::nullopt);
        installer_.reset();
        emit installed();
        co_return;
    }
    // A cancelled installation returns to idle rather than showing a failure, though telemetry
    // still receives its error.
    if (wasCancelled(error))
        setInstall({});
    else
        setInstall({InstallState::Case::failed, describe(error)});
    if (services_.telemetry)
        services_.telemetry->result(QStringLiteral("cli_install"), fields,
                                    TelemetryFailure::of(error));
    if (installer_ == installer)
        installer_.reset();
}

bool CLIGateway::canInstall() const {
    return (services_.hooks && services_.hooks->installerCommand) || CLIInstaller::pinned();
}

CLIAdvice::Search CLIGateway::search() const {
    return {services_.override, CLIAdvice::folders(services_.home), {}};
}

std::optional<QString> CLIGateway::cliPath() const {
    return resolved_ ? std::optional<QString>(resolved_->path) : std::nullopt;
}

QCoro::Task<void> CLIGateway::checkTask() {
    QPointer<CLIGateway> self(this);
    // Busy without an installer: install() is blocked, yet cliInstalling() stays false.
    InstallState checking{InstallState::Case::working, {}};
    checking.checking = true;
    setInstall(checking);
    const auto started = services_.clock->monotonic();
    // The user may have installed or updated it meanwhile: a search afresh.
    resolved_.reset();
    bool found = true;
    bool unchecked = false;
    try {
        auto locating = cli();
        co_await locating;
    } catch (const CLIError& e) {
        found = false;
        // Unchecked means the search could not tell, so it must not end as a missing CLI below.
        unchecked = e.kind() == CLIError::Kind::unchecked;
    } catch (...) {
        found = false;
    }
    if (!self)
        co_return;
    // Too old until its help texts show otherwise: the reads that follow may not run the
    // command it lacked.
    bool updated = false;
    if (found && cliProblem_ == CLIProblem::outdated) {
        auto checking = newEnough();
        updated = co_await checking;
        if (!self)
            co_return;
    }
    auto pause = CLIAdvice::lookBusySince(*services_.clock, Scheduler::mainThread(), started);
    co_await pause;
    if (!self)
        co_return;
    // Three endings follow. Not found records missing and emits nothing; unchecked clears the
    // problem; found clears it only if an outdated CLI proved updated, and otherwise leaves it for
    // succeeded() to lift.
    setInstall({});
    if (!found && !unchecked) {
        setCLIProblem(CLIProblem::missing);
        co_return;
    }
    // Not known missing: the reads that follow say what they meet.
    if (unchecked || updated)
        setCLIProblem(std::nullopt);
    // The reads that follow say whether it is new enough.
    emit installed();
}

// Gathers the wanted commands by group, reads the groups' help texts side by side, and checks each
// command against the list its group prints.
QCoro::Task<bool> CLIGateway::newEnough() {
    QPointer<CLIGateway> self(this);
    struct Wanted {
        QStringList commands;
        // A group the app needs must be read; one only a command found too old names is passed
        // over when its help lists no commands (it may be a command of its own).
        bool needed = false;
    };
    std::map<QString, Wanted> wanted;
    for (const CLICapabilities::Group& group : CLICapabilities::required())
        wanted[group.group] = {group.commands, true};
    for (const QString& command : outdatedBy_) {
        // For example "a b" asks for b in the help of group a, while "a" and "a --b" add nothing.
        // A group already required keeps needed set. The words are copied, since a good help run
        // goes through succeeded(), which may empty outdatedBy_ during the waits below.
        const QStringList words = command.split(QLatin1Char(' '));
        if (words.size() >= 2 && !words[1].startsWith(QLatin1Char('-')))
            wanted[words[0]].commands.append(words[1]);
    }
    // Pointers into the map stay valid because nothing is inserted after this point.
    std::vector<const Wanted*> groups;
    std::vector<QCoro::Task<QByteArray>> reads;
    for (const auto& [group, want] : wanted) {
        groups.push_back(&want);
        // Started here and awaited below, each with its own worker and outside the shared limit,
        // so the slowest read sets the total wait.
        reads.push_back(run(Command::help(group), std::make_shared<CLIWorker>(), {.timeout = 20}));
    }
    bool listed = true;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        std::set<QString> known;
        try {
            const QByteArray text = co_await reads[i];
            // A read that fails leaves known empty: a needed group's commands then count as
            // unlisted, while any other group is skipped.
            known = CLICapabilities::commands(QString::fromUtf8(text));
        } catch (...) {
        }
        if (known.empty() && !groups[i]->needed)
            continue;
        // If b and c are wanted and the help names only b, listed turns false and stays so; the
        // loop still awaits the remaining reads.
        for (const QString& command : groups[i]->commands)
            listed = listed && known.count(command) > 0;
    }
    co_return self&& listed;
}

// The flag is not reset, so install() does nothing from here on. Readers replaced by a newer one
// under their key are not in the map and are not reached.
void CLIGateway::cancel() {
    cancelled_ = true;
    if (installer_)
        installer_->cancel();
    for (const auto& [key, worker] : readers_)
        worker->cancel();
}
