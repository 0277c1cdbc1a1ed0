#pragma once

#include "deepsearch/DeepSearchEngine.h"

#include <memory>

// Choosing the command bar's engine, and the shared texts of answers.
namespace DeepSearch {

// The agent engine where its runtime and settings exist on this machine, else the keyword one.
// Never runs the set-up itself.
std::shared_ptr<DeepSearchEngine> engine();

// The text of an answer that came without words.
QString wordless(bool found);

// Calls onEvent with the event on the main thread, after the events sent before it.
void deliver(const DeepSearchEngine::OnEvent& onEvent, DeepSearchEvent event);

} // namespace DeepSearch
