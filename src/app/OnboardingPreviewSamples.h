#pragma once

#include "cli/AccountStatus.h"
#include "cli/CatalogConnector.h"
#include "cli/Harness.h"
#include "sessions/AgentSession.h"

#include <QString>
#include <optional>
#include <vector>

// The sample data the onboarding preview shows its pages on: connectors, an account, agents and
// the sessions waiting for a restart.
namespace OnboardingPreviewSamples {

// Nine connectors: connected, open to connect, in beta and alpha, for an admin, the company's own
// service and one the company must set up first.
std::vector<CatalogConnector> sampleCatalog();
std::vector<CatalogConnector> manyConnectors();
AccountStatus signedIn();
Harness agent(const QString& id, const QString& name, bool installed = true, bool connected = false,
              std::optional<QString> key = std::nullopt);
std::vector<Harness> sampleAgents();
// Claude Code with the desktop app folded in, an agent of another account, a connected one
// with its saved key, a beta and one that is not installed.
std::vector<Harness> mixedAgents();
std::vector<Harness> manyAgents();
// Agents that share one saved key, none set up yet for this account: `count` of the first three
// and Pi.
std::vector<Harness> keyedAgents(int count);
// Four sessions: in a terminal, in tmux, one at work and one whose state is unknown.
std::vector<AgentSession> sampleSessions();

} // namespace OnboardingPreviewSamples
