#include "cli/LoginShellProbe.h"

#include "platform/Blocking.h"
#include "platform/ChildProcess.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace {

struct Flight {
    // On the steady clock, which the wait needs: a wall clock set back or forward moves neither.
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    bool done = false;
    CLILocator::Probe probe;
};

// What is known of one shell in one home.
struct Asked {
    std::shared_ptr<Flight> running;
    // The last probe in which the shell answered.
    std::optional<CLILocator::Probe> answer;
    // The last probe that got no answer, and when it began on the injected clock.
    CLILocator::Probe silent;
    std::optional<SteadyTime> silentSince;
};

} // namespace

struct LoginShellProbe::State {
    std::mutex lock;
    std::condition_variable ended;
    std::map<Shell, Asked> shells;
};

LoginShellProbe::LoginShellProbe(Run run, Settings settings, const Clock& clock)
    : run_(std::move(run)), settings_(settings), clock_(clock), state_(std::make_shared<State>()) {}

CLILocator::Probe LoginShellProbe::ask(const Shell& shell, std::chrono::milliseconds wait,
                                       Since since, const Holds& holds) {
    const auto called = std::chrono::steady_clock::now();
    std::unique_lock guard(state_->lock);
    Asked& asked = state_->shells[shell];
    if (asked.answer && holds(*asked.answer))
        return *asked.answer;
    std::shared_ptr<Flight> flight = asked.running;
    if (!flight) {
        if (asked.silentSince && clock_.monotonic() - *asked.silentSince < settings_.askAgainAfter)
            return asked.silent;
        flight = std::make_shared<Flight>();
        asked.running = flight;
        // Off the caller's thread, so that the probe may run on after the caller stops waiting.
        Blocking::post([state = state_, shell, flight, run = run_, limit = settings_.limit,
                        began = clock_.monotonic()] {
            CLILocator::Probe probe;
            try {
                probe = run(shell, limit);
            } catch (...) {
                // Taken as a shell that gave no answer.
            }
            std::lock_guard guard(state->lock);
            Asked& asked = state->shells[shell];
            flight->probe = probe;
            flight->done = true;
            asked.running.reset();
            if (probe.path) {
                asked.answer = probe;
                asked.silentSince.reset();
            } else {
                asked.silent = probe;
                asked.silentSince = began;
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
    for (const auto& [shell, asked] : state_->shells)
        if (asked.running)
            return true;
    return false;
}

LoginShellProbe& LoginShellProbe::shared() {
    // Never destroyed: a probe may still run as the process ends.
    static auto* shared = new LoginShellProbe(probe, {}, Clock::system());
    return *shared;
}

LoginShellProbe::Shell LoginShellProbe::thisUser() {
    return {CLILocator::loginShell(ChildProcess::currentEnvironment()), CLILocator::userHome()};
}

CLILocator::Probe LoginShellProbe::probe(const Shell& shell, std::chrono::milliseconds limit) {
    return CLILocator::probeLoginShell(shell.program, shell.home, limit);
}
