/*
 * Passes ticks and bumps to an installable performer, provided the switch is on. The switch, the
 * time of the last tick and the performer live in one function-local state that all the calls
 * share.
 */
#include "charts/Haptics.h"

#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "ui/ViewEnvironment.h"

#include <chrono>
#include <optional>

namespace {

struct State {
    std::optional<bool> enabled;
    std::optional<std::chrono::steady_clock::time_point> lastSnap;
    std::function<void(Haptics::Pattern)> performer;
};

State& state() {
    static State s;
    return s;
}

void perform(Haptics::Pattern pattern) {
    if (state().performer)
        state().performer(pattern);
}

} // namespace

namespace Haptics {

bool enabled() {
    State& s = state();
    // The default is read only while the switch is unset, so an earlier `setEnabled` wins over
    // what is stored.
    if (!s.enabled)
        s.enabled = UserDefaults::standard().boolValue(enabledKey).value_or(true);
    return *s.enabled;
}

void setEnabled(bool on) {
    state().enabled = on;
}

void snap() {
    const auto now = ViewEnvironment::current().clock->monotonic();
    if (!enabled())
        return;
    State& s = state();
    // A refused tick does not move the mark: of snaps at 0, 30 and 50 ms, the first and the last
    // play.
    if (s.lastSnap && now - *s.lastSnap < std::chrono::milliseconds(40))
        return;
    s.lastSnap = now;
    perform(Pattern::generic);
}

// Not throttled, and it leaves the time of the last tick alone.
void commit() {
    if (enabled())
        perform(Pattern::levelChange);
}

void setPerformer(std::function<void(Pattern)> performer) {
    state().performer = std::move(performer);
}

// The performer stays installed.
void resetForTesting() {
    state().enabled.reset();
    state().lastSnap.reset();
}

} // namespace Haptics
