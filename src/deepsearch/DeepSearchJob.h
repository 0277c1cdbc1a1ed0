#pragma once

#include "deepsearch/DeepSearchEngine.h"

#include <QStringList>

// One question put to the agent engine. Touched only on the worker's queue; a finished job never
// sends another event.
struct DeepSearchJob {
    QString question;
    std::vector<DeepSearchTurn> history; // oldest first
    SessionIndex* index = nullptr;
    DeepSearchEngine::OnEvent onEvent;

    bool finished = false;
    QString said;                 // the last finished text block of the reply
    bool modelCallFailed = false; // the turn's last assistant message stopped with "error"
    bool keyRefused = false;      // ... because the gateway refused the key (401 or 403)
    QString modelError;           // ... in the engine's words: the gateway's status and message
    bool renewed = false;         // asked once more with a new key
    QStringList consulted;        // connectors looked at, by display name
};
