#include "index/LoginShellEnvironment.h"

#include "cli/LaunchOptions.h"
#include "platform/Blocking.h"
#include "sessions/AgentSessionScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <condition_variable>
#include <mutex>

struct LoginShellEnvironment::State {
    std::mutex lock;
    std::condition_variable done;
    std::optional<Environment> kept;
    bool asking = false;
    std::chrono::steady_clock::time_point askedAt;
    SteadyTime askedOn; // the same moment on the injected clock
    // When the last probe that got no answer was started.
    std::optional<SteadyTime> silentSince;
};

LoginShellEnvironment::LoginShellEnvironment(Probe probe, Settings settings, const Clock& clock)
    : probe_(std::move(probe)), settings_(settings), clock_(clock),
      state_(std::make_shared<State>()) {}

Environment LoginShellEnvironment::get(const Environment& fallback) {
    std::unique_lock guard(state_->lock);
    if (state_->kept)
        return *state_->kept;
    if (!state_->asking) {
        if (state_->silentSince &&
            clock_.monotonic() - *state_->silentSince < settings_.askAgainAfter)
            return fallback;
        state_->asking = true;
        state_->askedAt = std::chrono::steady_clock::now();
        state_->askedOn = clock_.monotonic();
        // Off the caller's thread, so that the probe may run on after the caller stops waiting.
        Blocking::post([state = state_, probe = probe_, limit = settings_.limit] {
            Answer answer;
            try {
                answer = probe(limit);
            } catch (...) {
                // Taken as a shell that gave no answer, so that a later call may ask again.
            }
            std::lock_guard guard(state->lock);
            state->asking = false;
            if (answer.kept)
                state->kept = answer.kept;
            else if (!answer.answered)
                state->silentSince = state->askedOn;
            state->done.notify_all();
        });
    }
    state_->done.wait_until(guard, state_->askedAt + settings_.wait,
                            [this] { return !state_->asking; });
    return state_->kept.value_or(fallback);
}

bool LoginShellEnvironment::asking() const {
    std::lock_guard guard(state_->lock);
    return state_->asking;
}

LoginShellEnvironment::Answer
LoginShellEnvironment::askLoginShell(std::chrono::milliseconds limit) {
    const Environment process = AgentSessionScanner::processEnvironment();
    const QStringList arguments =
        QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    const LaunchOptions options = LaunchOptions::parse(arguments);
    const QString home = QDir::homePath();
    const CLILocator::Probe probe =
        CLILocator::probeLoginShell(CLILocator::loginShell(process), home, limit);
    Answer answer;
    // A shell stopped at the time-out or by the app's quit, or one that never ran the script.
    answer.answered = probe.path.has_value();
    const auto cli = CLILocator::pick(probe, options.cli, home, process, QStringList{});
    if (cli && cli->hasLoginShellPath)
        answer.kept = cli->harnessEnvironment();
    return answer;
}

LoginShellEnvironment& LoginShellEnvironment::shared() {
    // Never destroyed: a probe may still run as the process ends.
    static auto* shared = new LoginShellEnvironment(askLoginShell, {}, Clock::system());
    return *shared;
}
