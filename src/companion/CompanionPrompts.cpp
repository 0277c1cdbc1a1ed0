#include "companion/Companion.h"

#include <QPointer>

// The two-step confirmation of the restart buttons, which lapses 5 s after it was armed, and the
// relay through which the sign-in sheet publishes the phase of a running sign-in.

namespace {
constexpr std::chrono::seconds lapse{5};
}

void Companion::requestRestart(const AgentSession& session) {
    const QString id = session.id();
    if (confirmingRestart_ == id) {
        if (hooks_.haptic)
            hooks_.haptic();
        publish(Field::confirmingRestart, confirmingRestart_, std::nullopt);
        if (!isPreview_ && !restartingSessions_.count(id)) {
            if (hooks_.restartSession)
                hooks_.restartSession(session);
            else
                restartSession(session);
        }
        return;
    }
    publish(Field::confirmingRestart, confirmingRestart_, id);
    publish(Field::hoveredRestart, hoveredRestart_, std::nullopt);
    publish(Field::confirmingRestartAll, confirmingRestartAll_, false);
    QPointer<Companion> self(this);
    // Compares the id alone: a later arming of the same item lapses with the first.
    services_.scheduler->after(lapse, [self, id] {
        if (self && self->confirmingRestart_ == id)
            self->publish(Field::confirmingRestart, self->confirmingRestart_, std::nullopt);
    });
}

void Companion::requestRestartAll() {
    if (confirmingRestartAll_) {
        publish(Field::confirmingRestartAll, confirmingRestartAll_, false);
        if (hooks_.haptic)
            hooks_.haptic();
        std::vector<AgentSession> sessions = hooks_.restartableSessions
                                                 ? hooks_.restartableSessions()
                                                 : restarts_->restartableSessions();
        if (hooks_.restartAll)
            hooks_.restartAll(sessions);
        else if (!isPreview_)
            restartAll(std::move(sessions));
        return;
    }
    publish(Field::confirmingRestartAll, confirmingRestartAll_, true);
    publish(Field::confirmingRestart, confirmingRestart_, std::nullopt);
    const std::int64_t armed = ++restartAllArmed_;
    QPointer<Companion> self(this);
    services_.scheduler->after(lapse, [self, armed] {
        if (self && self->restartAllArmed_ == armed)
            self->publish(Field::confirmingRestartAll, self->confirmingRestartAll_, false);
    });
}

std::function<void(std::optional<SignInProgress>)> Companion::signInRelay() {
    QPointer<Companion> self(this);
    return [self](std::optional<SignInProgress> phase) {
        if (self)
            self->publish(Field::signInProgress, self->signInProgress_, phase);
    };
}
