#pragma once

#include "companion/CompanionServices.h"
#include "sessions/AgentSessionScanner.h"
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

// A live model's services for the stand-in CLI found as the app finds one, whose session scans
// see only the agents this test started from `home`: other agents on the machine come and go.
inline CompanionServices standInServicesWithOwnAgents(const QString& home) {
    CompanionServices services;
    services.watchSleep = false;
    services.locate = [](const std::optional<QString>&) -> std::optional<ResolvedCLI> {
        ResolvedCLI cli;
        cli.path = TestEnvironment::pelm();
        cli.searchPath = qEnvironmentVariable("PATH");
        cli.hasLoginShellPath = true;
        return cli;
    };
    services.scanSessions = [home](const QString& folder, const Environment& environment) {
        std::vector<AgentSession> own;
        for (const AgentSession& s : AgentSessionScanner::scan(folder, environment, true))
            if (AgentSessionScanner::executable(s.pid).value_or("").startsWith(home))
                own.push_back(s);
        return own;
    };
    return services;
}
