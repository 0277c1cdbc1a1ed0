#include "sessions/SampleRestarts.h"

#include "sessions/RestartController.h"

void SampleRestarts::show(RestartController& controller, std::vector<AgentSession> sessions,
                          std::vector<DesktopAppRestart> apps, SettingsChanges::State ledger) {
    using Field = RestartController::Field;
    controller.settingsChanges_ = std::move(ledger);
    emit controller.changed(Field::settingsChanges);
    controller.restartSessions_ = std::move(sessions);
    emit controller.changed(Field::restartSessions);
    controller.restartApps_ = std::move(apps);
    emit controller.changed(Field::restartApps);
}
