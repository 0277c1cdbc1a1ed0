#pragma once

// Makes the view models of the agent rows, their detail cards and the restart prompts known to
// QML under "Corvane.Menu 1.0" (part of MenuViews::install()). Their QML files are at
// qrc:/menu/.
namespace AgentViews {

void install(const char* uri);

} // namespace AgentViews
