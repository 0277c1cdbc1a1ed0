#pragma once

#include "sessions/AgentSession.h"

#include <QString>
#include <optional>

// What a restart hands back when the user must act: the session, one sentence, and what to
// offer (copy the resume command, open the permission settings).
struct RestartHandOff {
    AgentSession session;
    QString note;
    bool paste = true;
    bool editor = false;
    std::optional<QString> blockedTerminal;
    bool refused = false;
    // The agent was quit before the restart had to hand back: it no longer runs.
    bool quit = false;

    RestartHandOff(AgentSession session, QString note, bool paste = true, bool editor = false,
                   std::optional<QString> blockedTerminal = std::nullopt, bool refused = false)
        : session(std::move(session)), note(std::move(note)), paste(paste), editor(editor),
          blockedTerminal(std::move(blockedTerminal)), refused(refused) {}
    bool operator==(const RestartHandOff&) const = default;
};
