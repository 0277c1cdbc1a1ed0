/*
 * Runs the CLI with a separate worker for each call and keeps the launched workers in a set, so
 * that cancel() can reach them from another thread. The mutex guards that set and the cancelled
 * flag, which is never reset: a cancelled runner stays cancelled.
 */
#include "setup/HarnessRunner.h"

#include "cli/CLIWorker.h"

// The constructor is private, so make_shared cannot reach it; shared ownership is required because
// the runs call shared_from_this().
std::shared_ptr<HarnessRunner> HarnessRunner::make(Settings settings) {
    return std::shared_ptr<HarnessRunner>(new HarnessRunner(std::move(settings)));
}

HarnessSetup::Run HarnessRunner::operation() {
    // The operation does not keep the runner alive; calling it after the runner is gone throws
    // cancelled.
    std::weak_ptr<HarnessRunner> weak = weak_from_this();
    return [weak](QStringList arguments, Environment environment) -> QCoro::Task<QByteArray> {
        // The values go in as parameters because a coroutine copies those into its frame, whereas
        // captures stay in the lambda object, which may be gone when the coroutine resumes.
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
    // Keeps the runner alive until the run ends, even if the caller lets go of it meanwhile.
    auto self = shared_from_this();
    auto worker = std::make_shared<CLIWorker>();
    CLIRun::Options options;
    options.timeout = timeout.value_or(settings_.timeout);
    options.interactive = interactive;
    options.environment = std::move(environment);
    options.expected = settings_.expected ? settings_.expected() : std::nullopt;
    options.gate = settings_.gate;
    options.onStandardError = std::move(onStandardError);
    options.launching = [self, worker] {
        // The flag and the set are handled under the lock cancel() takes, so a launch during a
        // cancel is not missed: either cancel() finds the worker in the set, or the launch sees
        // the flag.
        std::lock_guard lock(self->mutex_);
        if (self->cancelled_)
            worker->cancel();
        self->live_.insert(worker);
    };
    // The exception is held back so that the worker leaves the set on success and failure alike.
    std::exception_ptr error;
    QByteArray output;
    try {
        auto running = CLIRun::run(settings_.locate, arguments, worker, std::move(options));
        output = co_await running;
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        live_.erase(worker);
    }
    if (error)
        std::rethrow_exception(error);
    if (settings_.succeeded)
        settings_.succeeded(arguments);
    co_return output;
}

void HarnessRunner::cancel() {
    std::set<std::shared_ptr<CLIWorker>> live;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        // Cancelling works on a copy outside the lock, so runs that end meanwhile can remove their
        // workers without waiting.
        live = live_;
    }
    for (const auto& worker : live)
        worker->cancel();
}

bool HarnessRunner::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}
