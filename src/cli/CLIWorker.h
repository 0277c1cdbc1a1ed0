#pragma once

#include "cli/CLIError.h"
#include "cli/GatedChild.h"
#include "cli/ResolvedCLI.h"
#include "platform/Environment.h"
#include "policy/PolicyAccess.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// One run of the maker's CLI at a time, under the managed-policy gate (before, at and after the
// launch, and every 250 ms while the child runs), a time-out and a cancel from any thread. Runs
// block: call run() through Blocking::run, never on the main thread.
class CLIWorker {
public:
    struct Options {
        std::chrono::milliseconds timeout = std::chrono::seconds(55);
        bool interactive = false;
        Environment extraEnvironment;
        std::optional<PolicySnapshot> expectedPolicy;
        // Each chunk of standard error as it arrives, decoded on its own.
        std::function<void(const QString&)> onStandardError;
        // Each non-empty line of standard output as soon as it ends, without its line feed.
        std::function<void(const QByteArray&)> onStandardOutputLine;
    };

    CLIWorker() = default;
    CLIWorker(const CLIWorker&) = delete;
    CLIWorker& operator=(const CLIWorker&) = delete;

    // The child's whole standard output; throws PolicyDenied or CLIError.
    QByteArray run(const ResolvedCLI& cli, const QStringList& command, const Options& options);
    QByteArray run(const ResolvedCLI& cli, const QStringList& command) {
        return run(cli, command, Options{});
    }

    // Sticky: every later run on this worker ends at its launch with CLIError::cancelled.
    void cancel();
    bool isCancelled() const;

    static PolicyAccess::Operation policyOperation(const QStringList& command);

    // The child's environment over the given base (the application's own, in a run).
    static Environment environment(const ResolvedCLI& cli, const Environment& extra,
                                   const PolicySnapshot& snapshot, Environment base);

private:
    GatedChild gate_;
};
