#pragma once

#include "sessions/RestartSource.h"

// The restart controller's own source: sessions scanned on the machine and restarted in a queue,
// desktop apps quit and opened again. It takes no sample.
class MachineRestarts : public RestartSource {
public:
    void scan(RestartController& controller) override;
    void restart(RestartController& controller, const AgentSession& session) override;
    void restartInNewWindow(RestartController& controller, const AgentSession& session) override;
    void restartAll(RestartController& controller,
                    const std::vector<AgentSession>& sessions) override;
    void restartApp(RestartController& controller, const DesktopAppRestart& app) override;
    void show(RestartController&, std::vector<AgentSession>, std::vector<DesktopAppRestart>,
              SettingsChanges::State) override {}
};
