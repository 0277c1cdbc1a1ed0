#pragma once

#include "companion/CompanionServices.h"
#include "support/TestEnvironment.h"

#include <vector>

// A live model's services for the stand-in CLI in the test's home: no sleep watch and no
// session scan, so only the CLI's runs reach outside.
inline CompanionServices standInServices() {
    CompanionServices services;
    services.watchSleep = false;
    services.home = TestEnvironment::home();
    services.scanSessions = [](const QString&, const Environment&) {
        return std::vector<AgentSession>();
    };
    return services;
}
