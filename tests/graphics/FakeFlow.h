/*
 * Plays the setup side of a run: a test writes the public fields, the overrides hand them back
 * unchanged, and finishProgress() only counts its calls.
 */
#pragma once

#include "graphics/ProgressFlow.h"

// An onboarding flow that a test sets by hand.
inline Harness agent(const QString& id, const QString& name, bool installed, bool connected) {
    Harness h;
    h.harness = id;
    h.name = name;
    h.installed = installed;
    h.connected = connected;
    return h;
}

class FakeFlow : public ProgressFlow {
public:
    std::vector<Harness> agents;
    QStringList ids;
    std::set<QString> disconnects, done;
    Setup state = Setup::running;
    bool connectors = false;
    int finishCalls = 0;

    std::vector<Harness> harnesses() const override { return agents; }
    QStringList progressIDs() const override { return ids; }
    std::set<QString> progressDisconnects() const override { return disconnects; }
    std::set<QString> finished() const override { return done; }
    Setup setup() const override { return state; }
    bool settingUpConnectors() const override { return connectors; }
    void finishProgress() override { ++finishCalls; }

    // Adds an installed agent but leaves the id lists alone; a test fills ids and disconnects
    // itself.
    void add(const QString& id, bool connected = false) {
        agents.push_back(agent(id, id.toUpper(), true, connected));
    }
    // Writing a field emits nothing, so listeners learn of a change only through this call.
    void announce() { emit changed(); }
};
