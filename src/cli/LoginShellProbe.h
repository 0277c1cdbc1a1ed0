#pragma once

#include "cli/CLILocator.h"
#include "platform/Clock.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <tuple>

// The user's login shell as the app asks it: one probe at a time, shared by every caller that
// asks while it runs (the companion's and onboarding's search for the CLI, Deep Search's set-up,
// the index). An answer stands for later callers for as long as they find it still holds, and a
// shell that gave no answer is asked again only after a while, so a slow profile is paid once,
// not once by each of them.
class LoginShellProbe {
public:
    // The shell asked, and the home folder it starts in: what an answer is the answer of.
    struct Shell {
        QString program;
        QString home;
        bool operator<(const Shell& other) const {
            return std::tie(program, home) < std::tie(other.program, other.home);
        }
    };
    // One probe of at most `limit`; blocks.
    using Run =
        std::function<CLILocator::Probe(const Shell& shell, std::chrono::milliseconds limit)>;
    // Whether an earlier answer still holds for this caller.
    using Holds = std::function<bool(const CLILocator::Probe&)>;

    struct Settings {
        // A probe is stopped then: the longer of the two looks.
        std::chrono::milliseconds limit = CLILocator::Timeouts{}.again;
        std::chrono::milliseconds askAgainAfter = std::chrono::minutes(5);
    };

    LoginShellProbe(Run run, Settings settings, const Clock& clock);

    // What a caller's wait is counted from: its own call (a search that wants its full look), or
    // the start of the probe it finds running (a reader that must not wait the look again).
    enum class Since { call, probeBegan };

    // The last answer when `holds` accepts it; else the probe that runs, or a new one, once it has
    // ended. The wait ends `wait` after `since`: the probe then runs on and the caller gets an
    // empty probe that timed out, as it does while a shell that gave no answer is not to be asked
    // yet. Blocks; call it off the main thread.
    CLILocator::Probe ask(const Shell& shell, std::chrono::milliseconds wait, Since since,
                          const Holds& holds);
    bool asking() const;

    // The app's: over probe.
    static LoginShellProbe& shared();
    // This user's login shell in the home folder.
    static Shell thisUser();
    // One probe of the shell, with the app's environment.
    static CLILocator::Probe probe(const Shell& shell, std::chrono::milliseconds limit);

    struct State;

private:
    Run run_;
    Settings settings_;
    const Clock& clock_;
    // Shared with a probe that may outlive this object.
    std::shared_ptr<State> state_;
};
