#include "cli/ResolvedCLI.h"

#include "cli/CreatedKey.h"
#include "platform/ChildProcess.h"

Environment ResolvedCLI::harnessEnvironment() const {
    Environment result = ChildProcess::currentEnvironment();
    for (const auto& [name, value] : environment)
        result[name] = value;
    // The configure key is only ever for the one connect run that is given it.
    result.erase(CreatedKey::environmentVariable);
    return result;
}
