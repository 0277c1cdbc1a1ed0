#pragma once

#include "platform/Json.h"

#include <string>

// The demo account's model behind its loopback gateway: deterministic, so tests and the run
// command can drive the real agent engine. Asked with the Deep Search tools it searches the
// sessions for the question, reads the best hit and reports it; asked to label sessions
// ("### <id>" blocks) it writes one line per session; anything else gets a short text.
namespace DemoModel {

// One step of the model's reply: a tool call, or text that ends the turn.
struct Reply {
    std::string tool; // empty for text
    Json arguments;
    std::string text;
};

// The reply to one request of the "responses" API.
Reply answer(const Json& request);

} // namespace DemoModel
