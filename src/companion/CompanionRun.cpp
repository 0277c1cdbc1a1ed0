/*
 * Locates the CLI, runs commands on it, and turns the exceptions that come back into texts,
 * telemetry failures and yes-or-no answers. A run checks the policy, awaits the located CLI,
 * checks the policy again and, for a background read, takes a slot of the shared gate before the
 * worker starts. Concurrent callers share one search: the first does the locating and the others
 * join its result.
 */
#include "cli/CLIError.h"
#include "cli/CLIGate.h"
#include "cli/CLILocator.h"
#include "cli/CLIWorker.h"
#include "policy/PolicyAccess.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "platform/Blocking.h"
#include "platform/ThreadHop.h"
#include "usage/RefreshSchedule.h"

#include <QCoreApplication>
#include <QPointer>
#include <coroutine>

// The model's single road to the CLI: locating it once for every caller, the two policy gates,
// the gate of three for background reads, and the texts of errors.

// The search for the CLI in progress; callers that arrive meanwhile wait for its result.
struct Companion::Search {
    bool done = false;
    std::optional<ResolvedCLI> result;
    std::vector<std::pair<std::coroutine_handle<>, ThreadHop::Origin>> waiters;

    // The result is stored and the list moved out before anyone is resumed, so a resumed caller
    // finds a finished search and cannot alter the list being walked.
    void finish(std::optional<ResolvedCLI> found) {
        done = true;
        result = std::move(found);
        auto waiting = std::move(waiters);
        for (auto& [handle, origin] : waiting)
            origin.resume(handle);
    }

    // Joining a finished search does not suspend. Otherwise the handle is stored with the thread
    // origin it came from and resumed through that. The shared pointer keeps the search alive
    // after the model has let go of it.
    struct Join {
        std::shared_ptr<Search> search;
        bool await_ready() const noexcept { return search->done; }
        void await_suspend(std::coroutine_handle<> handle) {
            search->waiters.emplace_back(handle, ThreadHop::Origin::current());
        }
        std::optional<ResolvedCLI> await_resume() const { return search->result; }
    };
};

// A known CLI is reused while its file is executable and it either has the login shell's path or
// was probed recently enough. Otherwise the caller joins the running search or starts one. Throws
// the missing error when nothing is found; a failure is not remembered, so the next call searches
// again.
QCoro::Task<ResolvedCLI> Companion::cli() {
    if (resolved_ && CLILocator::isExecutable(resolved_->path) &&
        (resolved_->hasLoginShellPath || secondsSince(lastCLIProbe_) < RefreshSchedule::slowData()))
        // A copy: QCoro 0.8 moves out of a non-const lvalue given to co_return.
        co_return ResolvedCLI(*resolved_);

    if (resolving_) {
        Search::Join join{resolving_};
        std::optional<ResolvedCLI> found = co_await join;
        if (!found)
            throw CLIError::missing();
        co_return *found;
    }

    resolved_.reset();
    auto search = std::make_shared<Search>();
    resolving_ = search;
    QPointer<Companion> self(this);
    auto locate = services_.locate;
    std::optional<QString> override = options_.cli;
    auto task = Blocking::run([locate, override] { return locate(override); });
    std::optional<ResolvedCLI> found;
    try {
        found = co_await task;
    } catch (...) {
        // A locator that throws counts as finding nothing, so the search still finishes and joined
        // callers are not left suspended.
        found.reset();
    }
    if (self) {
        // Emptied before the waiters resume, so a later call does not join a search that is
        // already over.
        if (resolving_ == search)
            resolving_.reset();
        lastCLIProbe_ = now();
    }
    search->finish(found);
    if (!found)
        throw CLIError::missing();
    if (self) {
        resolved_ = found;
        // The CLI's environment may name another configuration home.
        watchSignInFolders();
    }
    co_return *found;
}

namespace {
// The release is posted to the application's event loop, so it does not run inside the run that is
// just ending.
void releaseGateLater() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { CLIGate::shared().release(); }, Qt::QueuedConnection);
}
} // namespace

QCoro::Task<QByteArray>
Companion::run(QStringList arguments, std::shared_ptr<CLIWorker> worker, double timeout,
               bool interactive, Environment environment, bool background,
               std::function<void(const QString&)> onStandardError,
               std::function<void(const QByteArray&)> onStandardOutputLine) {
    QPointer<Companion> self(this);
    // A queued harness change runs on the main worker, held to the policy it was queued with.
    std::optional<PolicySnapshot> expected;
    if (worker == worker_)
        expected = actionPolicy_;
    PolicySnapshot first = PolicyAccess::require(PolicyAccess::Operation::configure(), expected);

    auto locating = cli();
    ResolvedCLI found = co_await locating;
    if (!self)
        throw CLIError::cancelled();

    // A policy that changed while the CLI was being located stops the run here.
    PolicySnapshot second = PolicyAccess::require(PolicyAccess::Operation::configure(), first);

    // The slot is taken after the search for the CLI, so a slow search does not hold up other
    // background reads.
    if (background) {
        auto acquire = CLIGate::shared().acquire();
        co_await acquire;
    }

    CLIWorker::Options options;
    // Seconds become whole milliseconds: 2.5 gives 2500, and a fraction of a millisecond is cut
    // off.
    options.timeout = std::chrono::milliseconds(qint64(timeout * 1000));
    options.interactive = interactive;
    options.extraEnvironment = std::move(environment);
    options.expectedPolicy = second;
    options.onStandardError = std::move(onStandardError);
    options.onStandardOutputLine = std::move(onStandardOutputLine);
    // Everything the blocking call needs is captured by value, so it does not depend on the model
    // still existing.
    auto running = Blocking::run(
        [worker, found, arguments, options] { return worker->run(found, arguments, options); });
    QByteArray output;
    // A background run has to give its slot back on both the failing and the succeeding path, once
    // on each.
    try {
        output = co_await running;
    } catch (...) {
        if (background)
            releaseGateLater();
        throw;
    }
    if (background)
        releaseGateLater();
    // A run that succeeded proves the CLI usable, so an earlier problem is withdrawn. The output
    // is returned even if the model is gone.
    if (self)
        self->publish(Field::cliProblem, self->cliProblem_, std::nullopt);
    co_return output;
}

// Puts a failure into the reply instead of throwing it, so a caller can look at bytes and error
// side by side after the await.
QCoro::Task<Companion::Reply> Companion::attempt(QStringList arguments,
                                                 std::shared_ptr<CLIWorker> worker, double timeout,
                                                 bool background) {
    Reply reply;
    try {
        auto read = run(std::move(arguments), std::move(worker), timeout, false, {}, background);
        reply.bytes = co_await read;
    } catch (...) {
        reply.error = std::current_exception();
    }
    co_return reply;
}

QString Companion::describe(const std::exception_ptr& error) {
    return CLIError::describe(error);
}

// Returns the text and also publishes a missing or outdated CLI as the current problem. A missing
// one is forgotten as well, so the next run searches again; an outdated one stays resolved. The
// pointer must not be null, which std::rethrow_exception requires, and the same holds for the
// classifiers below.
QString Companion::note(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        if (e.kind() == CLIError::Kind::missing) {
            publish(Field::cliProblem, cliProblem_, CLIProblem::missing);
            resolved_.reset();
        } else if (e.kind() == CLIError::Kind::outdated) {
            publish(Field::cliProblem, cliProblem_, CLIProblem::outdated);
        }
    } catch (...) {
    }
    return describe(error);
}

std::optional<TelemetryFailure> Companion::failureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        switch (e.kind()) {
        case CLIError::Kind::missing:
            return TelemetryFailure::of(TelemetryFailure::Kind::cliMissing);
        case CLIError::Kind::outdated:
            return TelemetryFailure::of(TelemetryFailure::Kind::cliOutdated);
        case CLIError::Kind::timedOut:
            return TelemetryFailure::of(TelemetryFailure::Kind::timedOut);
        case CLIError::Kind::cancelled:
            return TelemetryFailure::of(TelemetryFailure::Kind::cancelled);
        // This kind also passes on the status the CLI error carries; the others are reported by
        // kind alone.
        case CLIError::Kind::failed:
            return TelemetryFailure::cliFailed(e.status());
        }
    } catch (const PolicyDenied&) {
        return TelemetryFailure::of(TelemetryFailure::Kind::policyDenied);
    } catch (...) {
    }
    return TelemetryFailure::of(TelemetryFailure::Kind::other);
}

bool Companion::wasCancelled(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        // An exception of another type, such as a policy denial, does not count as a cancellation.
        return e.kind() == CLIError::Kind::cancelled;
    } catch (...) {
        return false;
    }
}

bool Companion::isOutdated(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        return e.kind() == CLIError::Kind::outdated;
    } catch (...) {
        return false;
    }
}

bool Companion::rejectsArguments(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        return e.rejectsArguments();
    } catch (...) {
        return false;
    }
}

QCoro::Task<Companion::Environment> Companion::harnessEnvironment() {
    if (resolved_)
        co_return resolved_->harnessEnvironment();
    QPointer<Companion> self(this);
    // Copied before the await, so there is an answer to give when the search fails, even if the
    // model has gone by then.
    Environment fallback = *services_.environment;
    try {
        auto locating = cli();
        ResolvedCLI found = co_await locating;
        co_return found.harnessEnvironment();
    } catch (...) {
    }
    co_return fallback;
}
