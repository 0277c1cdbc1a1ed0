/*
 * Holds one optional point that arm() overwrites and armed() clears.
 */
#include "ui/CursorGate.h"

#include "ui/ViewEnvironment.h"

#include <cmath>

namespace {

std::optional<QPointF>& stored() {
    static std::optional<QPointF> point;
    return point;
}

} // namespace

namespace CursorGate {

void arm() {
    stored() = ViewEnvironment::current().pointer();
}

bool armed() {
    if (!stored())
        return true;
    const QPointF d = ViewEnvironment::current().pointer() - *stored();
    // Straight-line distance: a move of (1, 1) is about 1.41 and stays refused, (2, 1) about 2.24
    // and opens.
    if (std::hypot(d.x(), d.y()) > 2) {
        stored().reset();
        return true;
    }
    return false;
}

std::optional<QPointF> origin() {
    return stored();
}

} // namespace CursorGate
