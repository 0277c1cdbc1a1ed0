/*
 * Runs an installer command in a shell under the managed policy and turns its end into a plain
 * return or an exception. run() settles the operation, obtains a policy snapshot and hands the
 * child to gate_, which checks again at launch and watches while it runs. The same operation and
 * snapshot go through each step, so the last check judges what was launched.
 */
#include "cli/InstallerProcess.h"

#include "cli/CLIError.h"
#include "cli/CLILocator.h"
#include "cli/CLIOutput.h"
#include "cli/InstallFailure.h"
#include "platform/ChildProcess.h"

#include <QDir>
#include <cstring>

// An absent operation or a provisioning one is decided by whether the executable already exists
// under home: update if so, provision if not. Other operations pass through unchanged.
PolicyAccess::Operation InstallerProcess::operation(std::optional<PolicyAccess::Operation> given,
                                                    const QString& home) {
    const bool installed = CLILocator::isExecutable(home + QStringLiteral("/.local/bin/pelm"));
    if (!given || *given == PolicyAccess::Operation::provisionCLI())
        return installed ? PolicyAccess::Operation::updateCLI()
                         : PolicyAccess::Operation::provisionCLI();
    return *given;
}

void InstallerProcess::run(const QString& command, const Environment& environment,
                           std::chrono::milliseconds timeout,
                           std::optional<PolicyAccess::Operation> given) {
    auto home = environment.find(QStringLiteral("HOME"));
    const PolicyAccess::Operation chosen =
        operation(given, home != environment.end() ? home->second : QDir::homePath());
    const PolicySnapshot snapshot = PolicyAccess::require(chosen);

    ChildProcess::Spec spec;
    spec.program = CLIInstaller::shell;
    // Standard error joins standard output so the two are read interleaved, as written.
    spec.arguments = CLIInstaller::arguments(QStringLiteral("exec 2>&1\n") + command);
    spec.environment = PolicyAccess::environment(environment, snapshot);
    // With no input to read, a prompt in the installer cannot wait for an answer.
    spec.input = ChildProcess::Input::Null;
    spec.timeout = timeout;

    const GatedChild::Outcome outcome = gate_.run(std::move(spec), chosen, snapshot);
    const ChildProcess::Result& result = outcome.result;
    const bool cancelled = outcome.cancelled;

    // Tested first, because a cancelled child may also look like one that never started or was
    // killed by a signal.
    if (cancelled)
        throw CLIError::cancelled();
    if (!result.launched) {
        if (outcome.policyChanged)
            throw PolicyDenied();
        throw InstallFailure(QStringLiteral("Cannot start the installer: ") +
                                 QString::fromLocal8Bit(std::strerror(result.launchErrorNumber)),
                             InstallFailure::Kind::notStarted(), std::nullopt);
    }
    if (result.timedOut)
        throw InstallFailure(
            QStringLiteral("The installer took too long. Check your connection and retry."),
            InstallFailure::Kind::timedOut(), std::nullopt);
    if (result.succeeded()) {
        // The policy may have changed while the installer ran, so even a successful exit is
        // checked against the starting snapshot.
        PolicyAccess::require(chosen, snapshot);
        return;
    }
    // Stopped because the policy changed: the refusal, as for a CLI run.
    if (outcome.policyChanged)
        throw PolicyDenied();
    const QString output = QString::fromUtf8(result.stdoutBytes);
    throw InstallFailure(CLIInstaller::failureMessage(result.status(), output),
                         result.signal ? InstallFailure::Kind::signaled(*result.signal)
                                       : InstallFailure::Kind::exited(*result.exitCode),
                         CLIOutput(output).updateStep());
}

// The gate never resets its cancelled flag, so a later run() on this object throws before
// launching.
void InstallerProcess::cancel() {
    gate_.cancel();
}

bool InstallerProcess::isCancelled() const {
    return gate_.isCancelled();
}
