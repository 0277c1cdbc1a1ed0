#include "cli/CLIError.h"
#include "cli/CLILocator.h"
#include "cli/CLIWorker.h"
#include "onboarding/OnboardingModel.h"
#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"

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
    if (context_.stopped)
        throw CLIError::cancelled();
    QPointer<OnboardingModel> self(this);
    const PolicySnapshot snapshot =
        PolicyAccess::require(PolicyAccess::Operation::configure(), expectedPolicy);
    auto locating = locate(false);
    const ResolvedCLI cli = co_await locating;
    if (!self || context_.stopped)
        throw CLIError::cancelled();
    PolicyAccess::require(PolicyAccess::Operation::configure(), snapshot);

    workers_.push_back(worker);
    CLIWorker::Options options;
    options.timeout = std::chrono::milliseconds(qint64(timeout * 1000));
    options.interactive = interactive;
    options.extraEnvironment = std::move(environment);
    options.expectedPolicy = snapshot;
    options.onStandardError = std::move(onStandardError);
    auto job = Blocking::run(
        [worker, cli, arguments, options]() -> std::pair<QByteArray, std::exception_ptr> {
            try {
                return {worker->run(cli, arguments, options), nullptr};
            } catch (...) {
                return {{}, std::current_exception()};
            }
        });
    auto [output, error] = co_await job;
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
