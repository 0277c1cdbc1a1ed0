#include "cli/CLIWorker.h"

#include "cli/CLILocale.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/CreatedKey.h"
#include "platform/ChildProcess.h"

namespace {

void overlay(Environment& environment, const Environment& added) {
    for (const auto& [name, value] : added)
        environment[name] = value;
}

} // namespace

PolicyAccess::Operation CLIWorker::policyOperation(const QStringList& command) {
    if (command.size() == 2 && command[0] == QLatin1String("agent") &&
        command[1] == QLatin1String("enable"))
        return PolicyAccess::Operation::enableAgent();
    if (!command.isEmpty() && command[0] == QLatin1String("agent") &&
        !(command.size() >= 2 && command[1] == QLatin1String("status")))
        return PolicyAccess::Operation::legacyAgent();
    return PolicyAccess::Operation::configure();
}

Environment CLIWorker::environment(const ResolvedCLI& cli, const Environment& extra,
                                   const PolicySnapshot& snapshot, Environment base) {
    Environment environment = std::move(base);
    // The new key's hand-over reaches only the child it is meant for, through `extra`, never
    // every child of an application that happened to be started with it set.
    environment.erase(CreatedKey::environmentVariable);
    overlay(environment, cli.environment);
    environment[QStringLiteral("PATH")] = cli.searchPath;
    environment[QStringLiteral("PELM_NO_TOOL_AVAILABILITY")] = QStringLiteral("1");
    overlay(environment, CLILocale::environment(environment));
    overlay(environment, CorvaneTarget::environment(CorvaneTarget::origin(), environment));
    overlay(environment, extra);
    return PolicyAccess::environment(std::move(environment), snapshot);
}

QByteArray CLIWorker::run(const ResolvedCLI& cli, const QStringList& command,
                          const Options& options) {
    const PolicyAccess::Operation operation = policyOperation(command);
    const PolicySnapshot snapshot = PolicyAccess::require(operation, options.expectedPolicy);

    ChildProcess::Spec spec;
    spec.program = cli.path;
    spec.arguments = Command::arguments(command, options.interactive);
    spec.environment =
        environment(cli, options.extraEnvironment, snapshot, ChildProcess::currentEnvironment());
    spec.input = ChildProcess::Input::Null;
    // Armed from the launch until both pipes close: a grandchild that keeps a pipe open after
    // the CLI exited is stopped by the process layer instead of holding the run.
    spec.timeout = options.timeout;
    spec.onStdoutLine = options.onStandardOutputLine;
    if (options.onStandardError) {
        auto callback = options.onStandardError;
        spec.onStderr = [callback](const QByteArray& chunk) {
            callback(QString::fromUtf8(chunk));
        };
    }

    const GatedChild::Outcome outcome = gate_.run(std::move(spec), operation, snapshot);
    const ChildProcess::Result& result = outcome.result;
    const bool cancelled = outcome.cancelled;

    if (!result.launched) {
        if (cancelled)
            throw CLIError::cancelled();
        if (outcome.policyChanged)
            throw PolicyDenied();
        throw CLIError::missing();
    }
    if (result.succeeded()) {
        PolicyAccess::require(operation, snapshot);
        return result.stdoutBytes;
    }
    if (result.timedOut)
        throw CLIError::timedOut();
    if (cancelled)
        throw CLIError::cancelled();
    // The watch stopped the child because the policy changed: that is the refusal, not a
    // failure the user should retry.
    if (outcome.policyChanged)
        throw PolicyDenied();
    throw CLIError::failure(result.status(), result.stdoutBytes);
}

void CLIWorker::cancel() {
    gate_.cancel();
}

bool CLIWorker::isCancelled() const {
    return gate_.isCancelled();
}
