#pragma once

#include "sessions/AgentSession.h"

#include <QString>
#include <optional>
#include <vector>

// Which running agent sessions hold a past conversation, or may: a conversation one of them may
// hold is never started a second time, since two writers on one transcript lose the user's work.
namespace SessionHolders {

struct Found {
    // Their records name the conversation.
    std::vector<AgentSession> holding;
    // Their records do not settle which conversation they hold, and it may be this one.
    std::vector<AgentSession> mayHold;
    bool operator==(const Found&) const = default;
};

// `folder`: where the conversation ran, when known. A session of the agent whose conversation is
// not settled may hold any conversation of its folder; one that names its candidates (mayHold)
// may hold those.
Found find(const std::vector<AgentSession>& running, const QString& harness, const QString& id,
           const std::optional<QString>& folder);

// Where they run, for a sentence: "Pi in tmux (~/work)", several joined by " or ".
QString where(const std::vector<AgentSession>& sessions);

} // namespace SessionHolders
