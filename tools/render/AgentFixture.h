#pragma once

#include <QDateTime>
#include <QVariantMap>

class Companion;

// The agent rows' and restart prompts' part of a fixture, applied to the preview model:
// "confirmingHarness" (an agent id: its row asks), "toggling" (agent ids switched, pending while
// the preview's switch runs) and "restart" with "sessions", "apps", "changes" (per agent id:
// "reason", "minutesAgo", "cliUpdate") and "confirming" (a session's or app's id).
namespace AgentFixture {

void apply(Companion& companion, const QVariantMap& model, const QDateTime& now);

} // namespace AgentFixture
