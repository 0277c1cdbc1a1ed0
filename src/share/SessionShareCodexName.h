#pragma once

#include "index/IndexedSession.h"
#include "platform/Environment.h"

namespace SessionShare {

// Asks Codex's app server to name a received Codex thread after its chat; silent, at most about
// five seconds.
void nameInCodex(const IndexedSession& session, const Environment& environment);

} // namespace SessionShare
