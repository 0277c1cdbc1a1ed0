#pragma once

#include "telemetry/DailyBudget.h"
#include "telemetry/TelemetryValue.h"

#include <QString>
#include <map>
#include <vector>

// Events and usage counters waiting for upload, behind the answer of the telemetry flag.
// Invariants: at most `capacity` pending events; nothing pending or counted while the gate is off.
struct TelemetryBuffer {
    enum class Gate { unknown, on, off };

    static constexpr std::size_t capacity = 200;
    static constexpr std::size_t batch = 50;

    Gate gate = Gate::unknown;
    std::vector<TelemetryEvent> pending;
    std::map<QString, qint64> counts;

    void add(TelemetryEvent event);
    void count(const QString& name);
    void set(Gate newGate);
    void discard();
    // Turns the counters into one info event with their counts as integer fields.
    void summarize(const QString& name, TelemetryTime at);
    // The events to upload now: every retried one, and the fresh ones the day's budget allows
    // (the rest are dropped). Nothing while the gate is not on.
    std::vector<TelemetryEvent> take(DailyBudget& budget, const QString& day);
    // Puts back the events of a failed upload, once per event, ahead of newer ones.
    void requeue(const std::vector<TelemetryEvent>& events);

    bool operator==(const TelemetryBuffer&) const = default;

private:
    void trimFront();
};
