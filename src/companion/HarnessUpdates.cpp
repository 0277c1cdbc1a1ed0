/*
 * Updates an agent's integration through the CLI and then switches the agent on. `startUpdate`
 * marks the agent as updating, and `runUpdate` clears the mark after success or failure alike,
 * which lets the next update start.
 */
#include "cli/Command.h"
#include "companion/HarnessActions.h"

#include <QPointer>

void HarnessActions::updateHarness(const QString& h) {
    services_.changes->update(*this, h);
}

void HarnessActions::startUpdate(const QString& h) {
    if (quitting())
        return;
    if (!state_.updatingHarnesses.insert(h).second)
        return; // one update per agent at a time
    announce(Field::updatingHarnesses);
    runUpdate(h);
}

QCoro::Task<void> HarnessActions::runUpdate(QString h) {
    QPointer<HarnessActions> self(this);
    // A worker of its own, held to no queued snapshot.
    auto runner = HarnessRunner::make(runnerSettings(600));
    // Kept instead of thrown on, so that the state is tidied and the telemetry sent on both paths.
    std::exception_ptr failure;
    try {
        auto run = runner->run(Command::updateHarness(h), {});
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (state_.harnessUpdates.erase(h))
            announce(Field::harnessUpdates);
        const Harness* row = harness(h);
        // Toggles only an agent that is not connected; one already on stays as it is.
        if (row && !row->connected)
            toggleHarness(h);
    } else {
        // The failure's note stays under the agent until a later update succeeds or replaces it.
        state_.harnessUpdates[h] = note(failure);
        announce(Field::harnessUpdates);
    }
    state_.updatingHarnesses.erase(h);
    announce(Field::updatingHarnesses);
    services_.telemetry(QStringLiteral("harness_change"), {{"action", "update"}, {"harness", h}},
                        failure ? std::optional(TelemetryFailure::of(failure)) : std::nullopt);
}
