#pragma once

#include "sessions/AgentSession.h"
#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"

#include <vector>

class RestartController;

// Where the restart rows come from and what a restart acts on: by default the machine, scanned
// and restarted by RestartController itself; the onboarding's preview shows a sample that nothing
// scans or restarts (SampleRestarts). Each call acts on the controller it is handed.
class RestartSource {
public:
    virtual ~RestartSource() = default;
    virtual void scan(RestartController& controller) = 0;
    virtual void restart(RestartController& controller, const AgentSession& session) = 0;
    // Quits the session and resumes it in a new terminal window (the user asked for it).
    virtual void restartInNewWindow(RestartController&, const AgentSession&) {}
    virtual void restartAll(RestartController& controller,
                            const std::vector<AgentSession>& sessions) = 0;
    virtual void restartApp(RestartController& controller, const DesktopAppRestart& app) = 0;
    // Rows shown as they are, without a scan; only a sample takes them.
    virtual void show(RestartController& controller, std::vector<AgentSession> sessions,
                      std::vector<DesktopAppRestart> apps, SettingsChanges::State ledger) = 0;
};
