/*
 * Runs one command as a coroutine that checks the policy, finds the CLI, waits for a slot and
 * hands the blocking work to another thread. Each policy check passes its snapshot on to the next,
 * the last going to the worker, so a run is held to the policy it began under. A failure on that
 * thread comes back as a value, which lets the slot be released before the error is thrown again.
 */
#include "cli/CLIRun.h"

#include "cli/CLIError.h"
#include "cli/CLIGate.h"
#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"

#include <QCoreApplication>
#include <exception>
#include <utility>

namespace CLIRun {

namespace {

// In a task of its own, so the next waiter never starts inside the run that just ended.
void releaseLater(CLIGate* gate) {
    // The gate is captured as a bare pointer, so it must still exist when the event loop reaches
    // this call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [gate] { gate->release(); }, Qt::QueuedConnection);
}

// A CLI too old for a command says which one, so only a later run of that command can show it is
// new enough.
[[noreturn]] void rethrowNamingCommand(const std::exception_ptr& error,
                                       const QStringList& arguments) {
    try {
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        if (e.kind() != CLIError::Kind::outdated)
            throw;
        throw e.withCommand(commandOf(arguments));
    }
}

} // namespace

QCoro::Task<QByteArray> run(Locate locate, QStringList arguments, std::shared_ptr<CLIWorker> worker,
                            Options options) {
    const auto stillWanted = [&options] {
        if (options.stillWanted)
            options.stillWanted();
    };
    stillWanted();
    const PolicySnapshot first =
        PolicyAccess::require(PolicyAccess::Operation::configure(), options.expected);
    auto locating = locate();
    const ResolvedCLI cli = co_await locating;
    stillWanted();
    const PolicySnapshot second =
        PolicyAccess::require(PolicyAccess::Operation::configure(), first);

    CLIGate* gate = options.gate;
    if (gate) {
        auto slot = gate->acquire();
        co_await slot;
        try {
            stillWanted();
        } catch (...) {
            // The slot is already held here, and the release that follows the job would not be
            // reached.
            releaseLater(gate);
            throw;
        }
    }
    if (options.launching)
        options.launching();
    CLIWorker::Options run;
    run.timeout = options.timeout;
    run.interactive = options.interactive;
    run.extraEnvironment = std::move(options.environment);
    run.expectedPolicy = second;
    run.onStandardError = std::move(options.onStandardError);
    run.onStandardOutputLine = std::move(options.onStandardOutputLine);
    // Captured by value, so the worker and its inputs live as long as the job does on its thread.
    auto job =
        Blocking::run([worker, cli, arguments, run]() -> std::pair<QByteArray, std::exception_ptr> {
            try {
                return {worker->run(cli, arguments, run), nullptr};
            } catch (...) {
                return {{}, std::current_exception()};
            }
        });
    auto [output, error] = co_await job;
    if (gate)
        releaseLater(gate);
    if (error)
        rethrowNamingCommand(error, arguments);
    co_return output;
}

QString commandOf(const QStringList& arguments) {
    QStringList words;
    bool options = false;
    for (const QString& word : arguments) {
        // In "account usage --days 7 --by=model" the 7 is dropped, since a bare word after an
        // option may be its value, and the last word is cut to "--by".
        if (word.startsWith(QLatin1Char('-'))) {
            options = true;
            words.append(word.section(QLatin1Char('='), 0, 0));
        } else if (!options) {
            words.append(word);
        }
    }
    return words.join(QLatin1Char(' '));
}

Locate located(ResolvedCLI cli) {
    return [cli]() -> QCoro::Task<ResolvedCLI> {
        // The CLI goes in as a parameter because a coroutine keeps its parameters in its own
        // frame, while captures stay in the lambda object, which may be gone before the task runs.
        return [](ResolvedCLI found) -> QCoro::Task<ResolvedCLI> {
            co_return found;
        }(cli);
    };
}

} // namespace CLIRun
