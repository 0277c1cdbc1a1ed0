#include "companion/Companion.h"

#include <QUrl>

// The restart controller the model owns, its services taken from the model; it publishes its
// own state.

void Companion::makeRestartController() {
    RestartController::Services s;
    s.harnessEnvironment = [this] {
        return gateway().harnessEnvironment();
    };
    s.scan = services_.scanSessions;
    s.haptic = [this] {
        if (hooks_.haptic)
            hooks_.haptic();
    };
    s.openURL = [this](const QString& url) {
        if (hooks_.openURL)
            hooks_.openURL(QUrl(url));
    };
    s.home = services_.home;
    s.ledgerDirectory = snapshotDirectory_;
    s.clock = services_.clock;
    s.scheduler = services_.scheduler;
    s.source = services_.restartSource;
    restarts_ = std::make_unique<RestartController>(std::move(s));
}
