#pragma once

#include "companion/CompanionWatch.h"
#include "sessions/RestartController.h"

#include <QString>

// The restart link's hover, shared by the session rows and the app controls: a row never clears
// another row's hover.
inline void hoverRestart(const CompanionWatch& c, const QString& id, bool on) {
    if (on)
        c.restarts().setHoveredRestart(id);
    else if (c.restarts().hoveredRestart() == id)
        c.restarts().setHoveredRestart(std::nullopt);
}
