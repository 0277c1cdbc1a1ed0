#pragma once

#include "deepsearch/DeepSearchEvent.h"

#include <functional>
#include <vector>

class SessionIndex;

// What the command bar holds to answer questions about past sessions. Events always arrive on
// the main thread, in the order they were sent.
class DeepSearchEngine {
public:
    using OnEvent = std::function<void(const DeepSearchEvent&)>;
    using Cancel = std::function<void()>;

    virtual ~DeepSearchEngine() = default;

    // Starts the search and returns at once with the action that cancels it.
    virtual Cancel search(const QString& question, const std::vector<DeepSearchTurn>& history,
                          SessionIndex& index, OnEvent onEvent) = 0;
    // Gets ready ahead of a search.
    virtual void prepare() {}
    // Releases what the engine holds.
    virtual void shutDown() {}
};
