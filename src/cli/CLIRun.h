#pragma once

#include "cli/CLIWorker.h"
#include "cli/ResolvedCLI.h"
#include "policy/PolicySnapshot.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class CLIGate;

// One run of the CLI, the way every caller makes it: the configure gate (against the expected
// snapshot when one is given), the CLI located, the gate again against that same snapshot so a
// policy that changed meanwhile stops the run, a slot of the gate when one is given (handed
// back from the event loop once the run has ended, also when it failed), then the worker's run
// on a blocking thread under the second snapshot. Throws PolicyDenied or CLIError unchanged, but
// for the command an outdated CLIError names; resumes on the calling thread.
namespace CLIRun {

using Locate = std::function<QCoro::Task<ResolvedCLI>()>;

struct Options {
    std::chrono::milliseconds timeout = std::chrono::seconds(55);
    bool interactive = false;
    Environment environment;
    std::optional<PolicySnapshot> expected;
    CLIGate* gate = nullptr;
    std::function<void(const QString&)> onStandardError;
    std::function<void(const QByteArray&)> onStandardOutputLine;
    // Asked at the start and after each wait (locating, the slot); throws to end the run there,
    // as when its owner has gone.
    std::function<void()> stillWanted;
    // Right before the child starts, once every gate has passed.
    std::function<void()> launching;
};

QCoro::Task<QByteArray> run(Locate locate, QStringList arguments, std::shared_ptr<CLIWorker> worker,
                            Options options);

// Which command the arguments run: the words before the first option, then the options' names
// without their values ("account usage --days --by"). Runs of one command with other values
// share it.
QString commandOf(const QStringList& arguments);

// A CLI already located (a run that must not search again, tests and tools).
Locate located(ResolvedCLI cli);

} // namespace CLIRun
