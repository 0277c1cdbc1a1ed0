#pragma once

#include "cli/ConnectorStatus.h"
#include "cli/Harness.h"
#include "setup/HarnessSetup.h"

#include <QString>
#include <QStringList>
#include <map>
#include <qcorotask.h>
#include <set>
#include <vector>

// The connector state of the account or of one agent.
enum class ConnectorState {
    checking,
    cliRequired,
    authorizationRequired,
    authorized,
    notConfigured,
    configured,
    unsupported,
    failed,
};

// Rules for registering the account's connectors in the agents, and the enabling itself through
// the caller's run operation. Only contract version 1 replies are understood.
namespace ConnectorSetup {

using States = std::map<QString, ConnectorState>;

const std::set<QString>& supportedHarnesses();

ConnectorState authorization(const ConnectorStatus& status);
States registrations(const ConnectorStatus& status, const std::set<QString>& supported);
QStringList targets(const std::vector<Harness>& harnesses, const std::set<QString>& selected,
                    const States& states);

// One `connectors enable` at a time, in list order; never fails.
QCoro::Task<States> apply(QStringList harnesses, HarnessSetup::Run run);
// apply, then once more for the ones that failed.
QCoro::Task<States> applyRetryingOnce(QStringList harnesses, HarnessSetup::Run run);

} // namespace ConnectorSetup
