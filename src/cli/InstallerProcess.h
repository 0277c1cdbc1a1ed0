#pragma once

#include "cli/CLIInstaller.h"
#include "cli/GatedChild.h"
#include "platform/Environment.h"
#include "policy/PolicyAccess.h"

#include <QString>
#include <chrono>
#include <optional>

// One run of the CLI installer, under the same policy checks, time-out and cancel as a CLI run.
class InstallerProcess {
public:
    InstallerProcess() = default;
    InstallerProcess(const InstallerProcess&) = delete;
    InstallerProcess& operator=(const InstallerProcess&) = delete;

    // Blocks; throws PolicyDenied, CLIError::cancelled or InstallFailure.
    void run(const QString& command, const Environment& environment,
             std::chrono::milliseconds timeout = CLIInstaller::timeout,
             std::optional<PolicyAccess::Operation> operation = std::nullopt);
    void run(const Environment& environment) { run(CLIInstaller::command(), environment); }

    // Sticky, from any thread.
    void cancel();
    bool isCancelled() const;

    // updateCLI when a CLI is installed in the home folder, else provisionCLI; a given updateCLI
    // or other operation stands.
    static PolicyAccess::Operation operation(std::optional<PolicyAccess::Operation> given,
                                             const QString& home);

private:
    GatedChild gate_;
};
