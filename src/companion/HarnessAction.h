/*
 * Holds a harness change as a plain value, built by a factory for its kind and later turned into
 * telemetry fields. The kind decides which of the other members carry anything; the factories
 * leave the rest empty.
 */
#pragma once

#include "cli/StrategyChoice.h"
#include "telemetry/TelemetryValue.h"

#include <QString>
#include <optional>

// One queued harness change.
struct HarnessAction {
    enum class Kind { enable, disable, model, workload, enableBackgroundAgent };

    Kind kind = Kind::enable;
    QString harness;
    QString model;                        // model, workload
    std::optional<StrategyChoice> choice; // workload

    static HarnessAction enable(QString h) { return {Kind::enable, std::move(h), {}, {}}; }
    static HarnessAction disable(QString h) { return {Kind::disable, std::move(h), {}, {}}; }
    static HarnessAction setModel(QString h, QString m) {
        return {Kind::model, std::move(h), std::move(m), {}};
    }
    static HarnessAction workload(QString h, StrategyChoice c, QString m) {
        return {Kind::workload, std::move(h), std::move(m), std::move(c)};
    }
    static HarnessAction enableBackgroundAgent() {
        return {Kind::enableBackgroundAgent, {}, {}, {}};
    }

    // Compares all four members, so two model changes of one harness are equal only if they also
    // name the same model.
    bool operator==(const HarnessAction&) const = default;

    // The properties of the action's "harness_change" result.
    TelemetryFields telemetry() const {
        switch (kind) {
        case Kind::enable:
            return {{"action", "enable"}, {"harness", harness}};
        case Kind::disable:
            return {{"action", "disable"}, {"harness", harness}};
        case Kind::model:
            return {{"action", "model"}, {"harness", harness}, {"model", model}};
        case Kind::workload:
            // Reports the kind of the chosen workload, not its model or name; without a choice the
            // kind is empty.
            return {{"action", "workload"},
                    {"harness", harness},
                    {"kind", choice ? choice->kind : QString()}};
        case Kind::enableBackgroundAgent:
            break;
        }
        // The background agent belongs to no single harness, so none is named.
        return {{"action", "background_agent"}};
    }
};
