/*
 * Runs CLI commands on workers of their own, off the calling thread, under the configuration
 * policy and an optional gate that limits when a run may start. A run checks the policy, finds the
 * CLI, checks again, waits for the gate and then blocks on its worker elsewhere. `run` and
 * `cancel` share the set of live workers and the cancelled flag, both guarded by the mutex.
 */
#include "companion/HarnessRunner.h"

#include "cli/CLIGate.h"
#include "cli/CLIWorker.h"
#include "policy/PolicyAccess.h"
#include "platform/Blocking.h"

std::shared_ptr<HarnessRunner> HarnessRunner::make(Settings settings) {
    return std::shared_ptr<HarnessRunner>(new HarnessRunner(std::move(settings)));
}

HarnessRunner::Locate HarnessRunner::located(ResolvedCLI cli) {
    return [cli]() -> QCoro::Task<ResolvedCLI> {
        // The inner lambda takes the CLI as a parameter, so the coroutine frame owns its copy. A
        // capture would live in the closure, which may be gone when the coroutine resumes.
        return [](ResolvedCLI found) -> QCoro::Task<ResolvedCLI> {
            co_return found;
        }(cli);
    };
}

// Holds the runner weakly, so the returned function does not keep it alive; a call after its end
// throws the cancelled error.
HarnessSetup::Run HarnessRunner::operation() {
    std::weak_ptr<HarnessRunner> weak = weak_from_this();
    return [weak](QStringList arguments, Environment environment) -> QCoro::Task<QByteArray> {
        return [](std::shared_ptr<HarnessRunner> self, QStringList words,
                  Environment extra) -> QCoro::Task<QByteArray> {
            if (!self)
                throw CLIError::cancelled();
            auto run = self->run(std::move(words), std::move(extra));
            co_return co_await run;
        }(weak.lock(), std::move(arguments), std::move(environment));
    };
}

QCoro::Task<QByteArray> HarnessRunner::run(QStringList arguments, Environment environment,
                                           std::optional<std::chrono::milliseconds> timeout,
                                           bool interactive,
                                           std::function<void(const QString&)> onStandardError) {
    // Keeps the runner alive over every wait below.
    auto self = shared_from_this();
    const std::optional<PolicySnapshot> expected =
        settings_.expected ? settings_.expected() : std::nullopt;
    PolicyAccess::require(PolicyAccess::Operation::configure(), expected);
    auto locating = settings_.locate();
    const ResolvedCLI cli = co_await locating;
    // Checked a second time because the policy may have changed while the CLI was being located.
    // The worker is given this newer snapshot.
    const PolicySnapshot fresh =
        PolicyAccess::require(PolicyAccess::Operation::configure(), expected);

    if (settings_.gate) {
        auto slot = settings_.gate->acquire();
        co_await slot;
    }
    auto worker = std::make_shared<CLIWorker>();
    {
        std::lock_guard lock(mutex_);
        // A `cancel` that came before this point found no such worker in the set, so the worker is
        // cancelled here. Flag and insertion share one lock, so no cancel can fall between them.
        if (cancelled_)
            worker->cancel();
        live_.insert(worker);
    }
    CLIWorker::Options options;
    options.timeout = timeout.value_or(settings_.timeout);
    options.interactive = interactive;
    options.onStandardError = std::move(onStandardError);
    options.extraEnvironment = std::move(environment);
    options.expectedPolicy = fresh;
    // The job hands its exception back as a value, so the worker leaves the set and the gate is
    // released before the error is rethrown.
    auto job = Blocking::run(
        [worker, cli, arguments, options]() -> std::pair<QByteArray, std::exception_ptr> {
            try {
                return {worker->run(cli, arguments, options), nullptr};
            } catch (...) {
                return {{}, std::current_exception()};
            }
        });
    auto [output, error] = co_await job;
    {
        std::lock_guard lock(mutex_);
        live_.erase(worker);
    }
    if (settings_.gate)
        settings_.gate->release();
    if (error)
        std::rethrow_exception(error);
    if (settings_.succeeded)
        settings_.succeeded();
    co_return output;
}

void HarnessRunner::cancel() {
    std::set<std::shared_ptr<CLIWorker>> live;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        // Copied so that the workers are cancelled without the mutex held, which `run` needs to
        // remove them.
        live = live_;
    }
    for (const auto& worker : live)
        worker->cancel();
}

bool HarnessRunner::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}
