#include "cli/CLIError.h"
#include "cli/CLILocator.h"
#include "cli/CLIRun.h"
#include "cli/CLIWorker.h"
#include "onboarding/OnboardingModel.h"
#include "platform/Blocking.h"

#include <QPointer>
#include <algorithm>

// The one way the model finds the CLI and runs its commands: gated by the managed policy before
// and after locating it (against the same snapshot), on a worker that shutdown cancels.

QCoro::Task<ResolvedCLI> OnboardingModel::locate(bool force) {
    if (!force && resolved_ && resolved_->hasLoginShellPath &&
        CLILocator::isExecutable(resolved_->path))
        co_return *resolved_;
    QPointer<OnboardingModel> self(this);
    auto finder = context_.services.locate;
    const std::optional<QString> override = options_.cli;
    auto job = Blocking::run([finder, override] { return finder(override); });
    const std::optional<ResolvedCLI> found = co_await job;
    if (!found)
        throw CLIError::missing();
    if (self)
        resolved_ = found;
    co_return *found;
}

QCoro::Task<OnboardingModel::Environment> OnboardingModel::agentEnvironment() {
    try {
        auto locating = locate(false);
        const ResolvedCLI cli = co_await locating;
        co_return cli.harnessEnvironment();
    } catch (...) {
    }
    co_return environment();
}

QCoro::Task<QByteArray> OnboardingModel::run(QStringList arguments, double timeout,
                                             bool interactive, Environment environment,
                                             std::shared_ptr<CLIWorker> worker,
                                             std::optional<PolicySnapshot> expectedPolicy,
                                             std::function<void(const QString&)> onStandardError) {
    QPointer<OnboardingModel> self(this);
    CLIRun::Options options;
    options.timeout = std::chrono::milliseconds(qint64(timeout * 1000));
    options.interactive = interactive;
    options.environment = std::move(environment);
    options.expected = std::move(expectedPolicy);
    options.onStandardError = std::move(onStandardError);
    options.stillWanted = [self] {
        if (!self || self->context_.stopped)
            throw CLIError::cancelled();
    };
    options.launching = [self, worker] {
        self->workers_.push_back(worker);
    };
    auto locating = [self] {
        return self->locate(false);
    };
    std::exception_ptr error;
    QByteArray output;
    try {
        auto running = CLIRun::run(locating, std::move(arguments), worker, std::move(options));
        output = co_await running;
    } catch (...) {
        error = std::current_exception();
    }
    if (self)
        workers_.erase(std::remove(workers_.begin(), workers_.end(), worker), workers_.end());
    if (error)
        std::rethrow_exception(error);
    co_return output;
}

QCoro::Task<QByteArray> OnboardingModel::read(QStringList arguments, double timeout) {
    auto running =
        run(std::move(arguments), timeout, false, {}, std::make_shared<CLIWorker>(), std::nullopt);
    co_return co_await running;
}
