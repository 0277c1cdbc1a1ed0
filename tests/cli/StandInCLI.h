#pragma once

#include "cli/ResolvedCLI.h"
#include "support/TestEnvironment.h"

// The stand-in CLI as the locator would have found it.
inline ResolvedCLI standIn() {
    ResolvedCLI cli;
    cli.path = TestEnvironment::pelm();
    cli.searchPath = "/usr/bin:/bin";
    return cli;
}
