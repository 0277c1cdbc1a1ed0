/*
 * Fills in the services that were not given, and runs the CLI, its installer and the search for it
 * on behalf of the step models. A command goes through run, which finds the CLI with locate, lists
 * its worker in workers_ while it is in use and takes it out at the end. stop raises stopped, then
 * cancels the listed workers and the last installer. Slow searches and installs go through
 * Blocking::run with copies of what they need, so they do not depend on the context staying alive.
 */
#include "onboarding/OnboardingContext.h"

#include "cli/CLIAdvice.h"
#include "cli/CLIError.h"
#include "cli/CLIInstaller.h"
#include "cli/CLILocator.h"
#include "cli/CLIRun.h"
#include "cli/CLIWorker.h"
#include "cli/InstallerProcess.h"
#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "platform/Pasteboard.h"
#include "platform/SchedulerSleep.h"
#include "policy/PolicyAccess.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/DesktopApps.h"
#include "sessions/RestartController.h"
#include "sessions/SessionRestarter.h"
#include "sessions/SettingsChanges.h"
#include "sessions/TerminalLauncher.h"
#include "signin/AccessPass.h"
#include "signin/WebSignInLibrary.h"
#include "telemetry/Telemetry.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>

namespace {

// The application may be a plain QCoreApplication, which has no screens; the cast tells the two
// apart before QGuiApplication is asked. The height leaves out areas such as a taskbar.
std::optional<double> mainScreenHeight() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry().height();
}

} // namespace

// Only services left unset get a default, so a caller can replace single ones. The methods below
// use them without testing, which rests on every gap being filled here.
OnboardingContext::OnboardingContext(OnboardingServices given, std::optional<QString> cli)
    : services(std::move(given)), cli_(std::move(cli)) {
    auto& s = this->services;
    if (!s.clock)
        s.clock = &Clock::system();
    if (!s.scheduler)
        s.scheduler = &Scheduler::mainThread();
    if (s.home.isEmpty())
        s.home = QDir::homePath();
    // runInstaller and agentEnvironment dereference this optional, so it must hold a value from
    // here on.
    if (!s.environment)
        s.environment = ChildProcess::currentEnvironment();
    // Needs the application object to exist already, as Qt takes the arguments from it.
    if (!s.arguments)
        s.arguments = QCoreApplication::arguments();
    if (s.ledgerDirectory.isEmpty())
        s.ledgerDirectory = SettingsChanges::defaultDirectory();
    if (!s.event)
        s.event = [](const QString& name, const TelemetryFields& fields, TelemetryLevel level) {
            Telemetry::event(name, fields, level);
        };
    if (!s.result)
        s.result = [](const QString& name, const TelemetryFields& fields,
                      const std::optional<TelemetryFailure>& error) {
            Telemetry::result(name, fields, error);
        };
    if (!s.identify)
        s.identify = [](const std::optional<AccountStatus>& status) {
            Telemetry::identify(status);
        };
    if (!s.locate)
        s.locate = [](const std::optional<QString>& override) {
            return CLILocator::find(override);
        };
    // Answers none unless the installer is pinned, and canInstall reads just that.
    if (!s.installerCommand)
        s.installerCommand = []() -> std::optional<QString> {
            if (!CLIInstaller::pinned())
                return std::nullopt;
            return CLIInstaller::command();
        };
    if (!s.openTerminal)
        s.openTerminal = [](const QString& command) {
            return TerminalLauncher::openCommand(command);
        };
    if (!s.openURL)
        s.openURL = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };
    if (!s.pasteboard)
        s.pasteboard = Pasteboard::general();
    if (!s.desktopApps)
        s.desktopApps = std::make_shared<ProcessDesktopApps>();
    if (!s.scanSessions)
        s.scanSessions = [](const QString& home, const Environment& environment, bool fresh) {
            return AgentSessionScanner::scan(home, environment, fresh);
        };
    if (!s.restart)
        s.restart = [](AgentSession session, Environment environment) {
            return SessionRestarter::restart(std::move(session), std::move(environment));
        };
    if (!s.screenHeight)
        s.screenHeight = mainScreenHeight;
    // Must come after the default for openURL above, or sign-in would be given an empty function.
    if (!s.signInHooks.openURL)
        s.signInHooks.openURL = s.openURL;
    if (!s.signInHooks.makeHidden)
        s.signInHooks.makeHidden = WebSignInLibrary::factory();
    if (!s.warmAccessPass)
        s.warmAccessPass = [](const QString& host, const std::optional<QString>& searchPath) {
            AccessPass::token(host, searchPath);
        };
}

OnboardingContext::~OnboardingContext() = default;

QDateTime OnboardingContext::now() const {
    return services.clock->now();
}

SteadyTime OnboardingContext::monotonic() const {
    return services.clock->monotonic();
}

QCoro::Task<void> OnboardingContext::lookBusySince(SteadyTime started) {
    return CLIAdvice::lookBusySince(*services.clock, *services.scheduler, started);
}

// Only work is used after the pause, and it is held by value, so this may finish after the context
// is gone. Cancelling does not cut the pause short; it only turns the answer to false.
QCoro::Task<bool> OnboardingContext::sleep(std::chrono::milliseconds duration, Work work) {
    auto pause = services.scheduler->sleep(duration);
    co_await std::move(pause);
    co_return !*work.cancelled;
}

QCoro::Task<bool> OnboardingContext::sleep(std::chrono::milliseconds duration) {
    // Nobody else holds this fresh Work, so the answer is always true.
    return sleep(duration, Work());
}

void OnboardingContext::record(const QString& name, const TelemetryFields& fields,
                               TelemetryLevel level) {
    services.event(name, fields, level);
}

// A null error stands for success and is passed on as no failure.
void OnboardingContext::recordResult(const QString& name, const TelemetryFields& fields,
                                     const std::exception_ptr& error) {
    services.result(name, fields,
                    error ? std::optional<TelemetryFailure>(TelemetryFailure::of(error))
                          : std::nullopt);
}

void OnboardingContext::paste(const QString& text) {
    services.pasteboard->setText(text);
}

// Raised before the workers are cancelled, so that a run still on its way to launch finds stopped
// set and gives up through stillWanted. The list is not emptied here: each run takes out its own
// worker.
void OnboardingContext::stop() {
    stopped = true;
    for (const auto& worker : workers_)
        worker->cancel();
    if (installer_)
        installer_->cancel();
}

QCoro::Task<std::optional<std::exception_ptr>> OnboardingContext::runInstaller(bool updating) {
    auto installer = std::make_shared<InstallerProcess>();
    // Kept so that stop can reach it. The job below holds a second reference, which keeps the
    // installer alive until it ends.
    installer_ = installer;
    const auto environment = CLIInstaller::environment(*services.environment, services.home);
    // Without a command of its own the build's installer runs, and only refuses.
    const QString command = services.installerCommand().value_or(CLIInstaller::command());
    // The policy is asked about an update or a first install, whichever this run is.
    const auto operation =
        updating ? PolicyAccess::Operation::updateCLI() : PolicyAccess::Operation::provisionCLI();
    // Carries the exception out of the job as plain data, so awaiting the job hands it over and
    // does not throw it.
    struct Ending {
        std::exception_ptr error;
    };
    // Copied out, as the job must not read services from where it runs.
    const auto timeout = services.installerTimeout;
    auto job = Blocking::run([installer, command, environment, timeout, operation]() -> Ending {
        try {
            installer->run(command, environment, timeout, operation);
            return {};
        } catch (...) {
            return {std::current_exception()};
        }
    });
    const Ending ending = co_await job;
    if (!ending.error)
        co_return std::nullopt;
    // Spelled out: a bare exception_ptr given to co_return becomes the task's own exception,
    // which the caller's co_await would rethrow instead of returning.
    co_return std::optional<std::exception_ptr>(ending.error);
}

// ---- The CLI

QCoro::Task<ResolvedCLI> OnboardingContext::locate(bool force) {
    // The cached CLI is used again only if it came with a login shell's path and its file can
    // still be executed; one without that path is searched for anew each time.
    if (!force && resolved && resolved->hasLoginShellPath &&
        CLILocator::isExecutable(resolved->path))
        co_return *resolved;
    QPointer<OnboardingContext> self(this);
    // The search function and the override are copied because the job may outlast this context.
    auto finder = services.locate;
    const std::optional<QString> override = cli_;
    auto job = Blocking::run([finder, override] { return finder(override); });
    const std::optional<ResolvedCLI> found = co_await job;
    // A search that finds nothing throws and leaves resolved as it was.
    if (!found)
        throw CLIError::missing();
    // The caller gets its answer even if the context is gone; only the caching is skipped.
    if (self)
        resolved = found;
    co_return *found;
}

// Does not fail for want of a CLI: an error from locate is swallowed and the process's own
// environment is returned.
QCoro::Task<Environment> OnboardingContext::agentEnvironment() {
    try {
        auto locating = locate(false);
        const ResolvedCLI cli = co_await locating;
        co_return cli.harnessEnvironment();
    } catch (...) {
    }
    co_return *services.environment;
}

QCoro::Task<QByteArray>
OnboardingContext::run(QStringList arguments, double timeout, bool interactive,
                       Environment environment, std::shared_ptr<CLIWorker> worker,
                       std::optional<PolicySnapshot> expectedPolicy,
                       std::function<void(const QString&)> onStandardError) {
    QPointer<OnboardingContext> self(this);
    CLIRun::Options options;
    // Seconds become whole milliseconds, so 20 gives 20000 and 0.5 gives 500.
    options.timeout = std::chrono::milliseconds(qint64(timeout * 1000));
    options.interactive = interactive;
    options.environment = std::move(environment);
    options.expected = std::move(expectedPolicy);
    options.onStandardError = std::move(onStandardError);
    // Throwing is how this check says no, both after stop and once the context has been destroyed.
    options.stillWanted = [self] {
        if (!self || self->stopped)
            throw CLIError::cancelled();
    };
    // From here stop can cancel the worker and runningWorkers counts it.
    options.launching = [self, worker] {
        self->workers_.push_back(worker);
    };
    auto locating = [self] {
        return self->locate(false);
    };
    // The error is held back so that the worker leaves the list after success and failure alike,
    // and is rethrown once that is done.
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

QCoro::Task<QByteArray> OnboardingContext::read(QStringList arguments, double timeout) {
    // A fresh worker for each read means that cancelling one command does not touch another.
    auto running =
        run(std::move(arguments), timeout, false, {}, std::make_shared<CLIWorker>(), std::nullopt);
    co_return co_await running;
}
