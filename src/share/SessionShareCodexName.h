#pragma once

#include "index/IndexedSession.h"
#include "platform/Environment.h"

namespace SessionShare {

// Asks Codex's app server to name a received Codex thread after its chat; silent, waiting at most
// about five seconds once the server is up (and half a minute for it to start).
void nameInCodex(const IndexedSession& session, const Environment& environment);

} // namespace SessionShare
