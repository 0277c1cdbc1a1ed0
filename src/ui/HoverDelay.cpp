/*
 * Each change of the hover state cancels the pending timer and only a new hover starts another, so
 * a pass shorter than the delay shows nothing.
 */
#include "ui/HoverDelay.h"

#include "ui/ViewEnvironment.h"

#include <QPointer>

HoverDelay::HoverDelay(QObject* parent) : QObject(parent) {}

HoverDelay::~HoverDelay() {
    pending_.cancel();
}

void HoverDelay::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    pending_.cancel();
    if (hovered_) {
        // Guards against a callback that runs after the object or its hover has ended.
        QPointer<HoverDelay> self(this);
        pending_ =
            ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(delay), [self] {
                if (!self || !self->hovered_)
                    return;
                self->shown_ = true;
                emit self->changed();
            });
    } else {
        shown_ = false;
    }
    emit changed();
}
