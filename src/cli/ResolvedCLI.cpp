#include "cli/ResolvedCLI.h"

#include "platform/ChildProcess.h"

ResolvedCLI::Environment ResolvedCLI::harnessEnvironment() const {
    Environment result = ChildProcess::currentEnvironment();
    for (const auto& [name, value] : environment)
        result[name] = value;
    return result;
}
