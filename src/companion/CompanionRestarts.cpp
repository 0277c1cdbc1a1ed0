#include "companion/Companion.h"

#include <QUrl>

// The restart controller the model owns, its services taken from the model; it publishes its
// own state.

namespace {

AgentSessionScanner::Environment hashed(const Companion::Environment& environment) {
    AgentSessionScanner::Environment hash;
    for (const auto& [name, value] : environment)
        hash.insert(name, value);
    return hash;
}

Companion::Environment mapped(const AgentSessionScanner::Environment& environment) {
    Companion::Environment map;
    for (auto it = environment.begin(); it != environment.end(); ++it)
        map[it.key()] = it.value();
    return map;
}

} // namespace

void Companion::makeRestartController() {
    RestartController::Services s;
    s.harnessEnvironment = [this]() -> QCoro::Task<RestartController::Environment> {
        return [](Companion* model) -> QCoro::Task<RestartController::Environment> {
            auto reading = model->gateway().harnessEnvironment();
            Environment environment = co_await reading;
            co_return hashed(environment);
        }(this);
    };
    auto scanner = services_.scanSessions;
    s.scan = [scanner](const QString& home, const RestartController::Environment& environment) {
        return scanner(home, mapped(environment));
    };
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
