#pragma once

#include "sessions/RestartSource.h"

// The onboarding preview's restarts: the sample it is shown, never scanned or restarted.
class SampleRestarts : public RestartSource {
public:
    void scan(RestartController&) override {}
    void restart(RestartController&, const AgentSession&) override {}
    void restartAll(RestartController&, const std::vector<AgentSession>&) override {}
    void restartApp(RestartController&, const DesktopAppRestart&) override {}
    void show(RestartController& controller, std::vector<AgentSession> sessions,
              std::vector<DesktopAppRestart> apps, SettingsChanges::State ledger) override;
};
