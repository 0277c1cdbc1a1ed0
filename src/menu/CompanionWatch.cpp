#include "menu/CompanionWatch.h"

#include "companion/Companion.h"

void CompanionWatch::watch(Companion* companion) {
    if (companion == companion_)
        return;
    disconnect(connection_);
    companion_ = companion;
    if (companion)
        connection_ = connect(companion, &Companion::changed, this, [this] { announce(); });
    announce();
}

void CompanionWatch::announce() {
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            queued_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

Companion* CompanionWatch::companion() const {
    return companion_;
}
