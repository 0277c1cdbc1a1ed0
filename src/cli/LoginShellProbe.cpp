#include "cli/LoginShellProbe.h"

#include "platform/Blocking.h"
#include "platform/ChildProcess.h"

#include <QDir>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

struct Flight {
    // On the steady clock, which the wait needs: a wall clock set back or forward moves neither.
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    bool done = false;
    CLILocator::Probe probe;
};

} // namespace

struct LoginShellProbe::State {
    std::mutex lock;
    std::condition_variable ended;
    std::shared_ptr<Flight> running;
    // The last probe in which the shell answered.
    std::optional<CLILocator::Probe> answer;
    // The last probe that got no answer, and when it began on the injected clock.
    CLILocator::Probe silent;
    std::optional<SteadyTime> silentSince;
};

LoginShellProbe::LoginShellProbe(Run run, Settings settings, const Clock& clock)
    : run_(std::move(run)), settings_(settings), clock_(clock), state_(std::make_shared<State>()) {}

CLILocator::Probe LoginShellProbe::ask(std::chrono::milliseconds wait, Since since,
                                       const Holds& holds) {
    const auto called = std::chrono::steady_clock::now();
    std::unique_lock guard(state_->lock);
    if (state_->answer && holds(*state_->answer))
        return *state_->answer;
    std::shared_ptr<Flight> flight = state_->running;
    if (!flight) {
        if (state_->silentSince &&
            clock_.monotonic() - *state_->silentSince < settings_.askAgainAfter)
            return state_->silent;
        flight = std::make_shared<Flight>();
        state_->running = flight;
        // Off the caller's thread, so that the probe may run on after the caller stops waiting.
        Blocking::post([state = state_, flight, run = run_, limit = settings_.limit,
                        began = clock_.monotonic()] {
            CLILocator::Probe probe;
            try {
                probe = run(limit);
            } catch (...) {
                // Taken as a shell that gave no answer.
            }
            std::lock_guard guard(state->lock);
            flight->probe = probe;
            flight->done = true;
            state->running.reset();
            if (probe.path) {
                state->answer = probe;
                state->silentSince.reset();
            } else {
                state->silent = probe;
                state->silentSince = began;
            }
            state->ended.notify_all();
        });
    }
    const auto ended = [&] {
        return flight->done;
    };
    if (wait >= settings_.limit)
        // The probe ends by its limit.
        state_->ended.wait(guard, ended);
    else
        state_->ended.wait_until(guard, (since == Since::call ? called : flight->began) + wait,
                                 ended);
    if (flight->done)
        return flight->probe;
    CLILocator::Probe unanswered;
    unanswered.timedOut = true;
    return unanswered;
}

bool LoginShellProbe::asking() const {
    std::lock_guard guard(state_->lock);
    return state_->running != nullptr;
}

LoginShellProbe& LoginShellProbe::shared() {
    // Never destroyed: a probe may still run as the process ends.
    static auto* shared = new LoginShellProbe(probeThisUser, {}, Clock::system());
    return *shared;
}

CLILocator::Probe LoginShellProbe::probeThisUser(std::chrono::milliseconds limit) {
    return CLILocator::probeLoginShell(CLILocator::loginShell(ChildProcess::currentEnvironment()),
                                       CLILocator::userHome(), limit);
}
