#pragma once

#include "index/IndexedSession.h"

// The past Claude Code conversation the opener tests resume: "earlier work", id abc.
inline IndexedSession earlierWork() {
    IndexedSession s;
    s.harness = "claude-code";
    s.sessionID = "abc";
    s.key = "claude-code:abc";
    s.title = "earlier work";
    return s;
}
