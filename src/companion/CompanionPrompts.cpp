#include "companion/Companion.h"

#include <QPointer>

// The relay through which the sign-in sheet publishes the phase of a running sign-in.

std::function<void(std::optional<SignInProgress>)> Companion::signInRelay() {
    QPointer<Companion> self(this);
    return [self](std::optional<SignInProgress> phase) {
        if (self)
            self->publish(Field::signInProgress, self->signInProgress_, phase);
    };
}
