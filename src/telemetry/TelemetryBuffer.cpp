/*
 * Collects events and counters while the gate is unknown or on, and releases events only once it
 * is on. take() empties the queue under the day's budget; after a failed upload requeue() returns
 * the events marked as retried, which frees them from the budget next time but also makes a second
 * failure their last.
 */
#include "telemetry/TelemetryBuffer.h"

void TelemetryBuffer::trimFront() {
    // Drops the oldest events first: of 203 pending, the first 3 go.
    if (pending.size() > capacity)
        pending.erase(pending.begin(), pending.begin() + (pending.size() - capacity));
}

void TelemetryBuffer::add(TelemetryEvent event) {
    if (gate == Gate::off)
        return;
    pending.push_back(std::move(event));
    trimFront();
}

void TelemetryBuffer::count(const QString& name) {
    if (gate == Gate::off)
        return;
    ++counts[name];
}

void TelemetryBuffer::set(Gate newGate) {
    gate = newGate;
    if (gate == Gate::off)
        discard();
}

void TelemetryBuffer::discard() {
    pending.clear();
    counts.clear();
}

void TelemetryBuffer::summarize(const QString& name, TelemetryTime at) {
    if (counts.empty())
        return;
    TelemetryFields fields;
    for (const auto& [counter, value] : counts)
        fields.emplace(counter, TelemetryValue(static_cast<long long>(value)));
    counts.clear();
    add(TelemetryEvent{name, TelemetryLevel::info, std::move(fields), at, false});
}

std::vector<TelemetryEvent> TelemetryBuffer::take(DailyBudget& budget, const QString& day) {
    if (gate != Gate::on || pending.empty())
        return {};
    qint64 fresh = 0;
    for (const TelemetryEvent& event : pending)
        fresh += event.retried ? 0 : 1;
    qint64 allowance = budget.grant(fresh, day);
    std::vector<TelemetryEvent> taken;
    taken.reserve(pending.size());
    for (TelemetryEvent& event : pending) {
        // With 2 retried and 5 fresh events and an allowance of 3, five are taken and two fresh
        // ones are lost.
        if (event.retried) {
            taken.push_back(std::move(event));
        } else if (allowance > 0) {
            --allowance;
            taken.push_back(std::move(event));
        }
    }
    pending.clear();
    return taken;
}

void TelemetryBuffer::requeue(const std::vector<TelemetryEvent>& events) {
    if (gate != Gate::on)
        return;
    std::vector<TelemetryEvent> again;
    for (const TelemetryEvent& event : events) {
        if (event.retried)
            continue;
        TelemetryEvent copy = event;
        copy.retried = true;
        again.push_back(std::move(copy));
    }
    // Returned events go in front, so they are the first to be trimmed: 180 pending plus 50
    // returned loses the 30 oldest returned ones.
    pending.insert(pending.begin(), again.begin(), again.end());
    trimFront();
}
