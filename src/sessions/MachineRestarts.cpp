/*
 * Passes each request straight on to the controller, which does the scanning and queueing; this
 * class keeps no state of its own.
 */
#include "sessions/MachineRestarts.h"

#include "sessions/RestartController.h"

void MachineRestarts::scan(RestartController& controller) {
    controller.startScan();
}

void MachineRestarts::restart(RestartController& controller, const AgentSession& session) {
    controller.queueRestart(session);
}

void MachineRestarts::restartInNewWindow(RestartController& controller,
                                         const AgentSession& session) {
    // The flag is the sole difference from restart(): both kinds of request go through the same
    // queueRestart() call.
    controller.queueRestart(session, true);
}

void MachineRestarts::restartAll(RestartController& controller,
                                 const std::vector<AgentSession>& sessions) {
    controller.queueRestartAll(sessions);
}

void MachineRestarts::restartApp(RestartController& controller, const DesktopAppRestart& app) {
    controller.startAppRestart(app);
}
