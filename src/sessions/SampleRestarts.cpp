/*
 * Passes the sample's sessions, apps and ledger straight to the controller as its rows, without
 * scanning.
 */
#include "sessions/SampleRestarts.h"

#include "sessions/RestartController.h"

void SampleRestarts::show(RestartController& controller, std::vector<AgentSession> sessions,
                          std::vector<DesktopAppRestart> apps, SettingsChanges::State ledger) {
    controller.setRows(std::move(sessions), std::move(apps), std::move(ledger));
}
