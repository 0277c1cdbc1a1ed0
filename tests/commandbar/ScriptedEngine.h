/*
 * Records every search with its callback and starts no work of its own, so a test sends events
 * through the stored callback and reads the flag and counters afterwards.
 */
#pragma once

#include "deepsearch/DeepSearchEngine.h"

#include <memory>
#include <vector>

// A Deep Search engine whose answers the test gives by hand, on the main thread.
struct ScriptedEngine : DeepSearchEngine {
    struct Search {
        QString question;
        std::vector<DeepSearchTurn> history;
        OnEvent onEvent;
        bool cancelled = false;
    };

    Cancel search(const QString& question, const std::vector<DeepSearchTurn>& history,
                  SessionIndex&, OnEvent onEvent) override {
        searches.push_back(std::make_shared<Search>(Search{question, history, std::move(onEvent)}));
        auto search = searches.back();
        // Shares ownership of the search, so cancelling works even after the list has grown or
        // been cleared.
        return [search] {
            search->cancelled = true;
        };
    }
    void prepare() override { ++prepared; }
    void shutDown() override { ++shutDowns; }

    std::vector<std::shared_ptr<Search>> searches;
    int prepared = 0;
    int shutDowns = 0;
};
