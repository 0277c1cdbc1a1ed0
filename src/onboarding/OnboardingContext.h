#pragma once

#include "cli/ResolvedCLI.h"
#include "onboarding/Onboarding.h"
#include "onboarding/OnboardingServices.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "policy/PolicySnapshot.h"
#include "telemetry/TelemetryValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

class CLIWorker;
class InstallerProcess;

// What the first run's step models share: the services with their defaults filled in, the
// clock, pauses that shutdown cancels, telemetry, the clipboard, and the one way to find the CLI
// and run its commands: gated by the managed policy before and after locating it (against the
// same snapshot), on a worker that shutdown cancels. Main thread only.
class OnboardingContext : public QObject {
    Q_OBJECT

public:
    // A piece of work that shutdown or a newer piece may cancel; its loop checks the flag.
    struct Work {
        std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
        void cancel() const { *cancelled = true; }
    };

    // `cli`: the CLI named at launch; none to find one.
    OnboardingContext(OnboardingServices services, std::optional<QString> cli);
    ~OnboardingContext() override;

    OnboardingServices services;
    // Set once the flow shuts down: no step starts new work after it.
    bool stopped = false;
    // The CLI as last located; an update drops it.
    std::optional<ResolvedCLI> resolved;
    // The step on show, which the flow model moves and announces; a step's work that ends after
    // the flow moved on leaves the step shown alone.
    Onboarding::Step step = Onboarding::Step::intro;
    std::size_t runningWorkers() const { return workers_.size(); }
    // The CLI named at launch, if any.
    const std::optional<QString>& cliOverride() const { return cli_; }
    // Whether this build can install the CLI itself (its installer has a pinned digest).
    bool canInstall() const { return services.installerCommand().has_value(); }

    // The last CLI found while it is still there, unless `force`.
    QCoro::Task<ResolvedCLI> locate(bool force);
    QCoro::Task<QByteArray> run(QStringList arguments, double timeout, bool interactive,
                                Environment environment, std::shared_ptr<CLIWorker> worker,
                                std::optional<PolicySnapshot> expectedPolicy,
                                std::function<void(const QString&)> onStandardError = {});
    // A plain run: not interactive, no extra environment, its own worker, no expected policy.
    QCoro::Task<QByteArray> read(QStringList arguments, double timeout);
    // The environment agents run in: the located CLI's, else the process's.
    QCoro::Task<Environment> agentEnvironment();
    // One run of the in-app installer, which stop cancels: none when it succeeded, else what it
    // threw.
    QCoro::Task<std::optional<std::exception_ptr>> runInstaller(bool updating);
    // Stops the flow: running commands and the installer are cancelled.
    void stop();

    QDateTime now() const;
    SteadyTime monotonic() const;
    // Waits out what is left of CLIAdvice::lookBusy since `started`: a look for the CLI that ends
    // at once would show no sign of having run.
    QCoro::Task<void> lookBusySince(SteadyTime started);
    // False when the work was cancelled meanwhile.
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration, Work work);
    QCoro::Task<bool> sleep(std::chrono::milliseconds duration);
    void record(const QString& name, const TelemetryFields& fields,
                TelemetryLevel level = TelemetryLevel::info);
    void recordResult(const QString& name, const TelemetryFields& fields,
                      const std::exception_ptr& error);
    void paste(const QString& text);

private:
    std::optional<QString> cli_;
    std::vector<std::shared_ptr<CLIWorker>> workers_;
    std::shared_ptr<InstallerProcess> installer_;
};
