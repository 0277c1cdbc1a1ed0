#pragma once

#include "cli/CLILocator.h"
#include "platform/Clock.h"
#include "platform/Environment.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The environment of the user's agents as the login shell gives it, asked by one probe at a time.
// A caller waits for the probe as long as the first look allows; the probe itself runs on for as
// long as the second look, and a shell that answers within it is kept from then on. A shell that
// gave no answer is asked again only after a while: a slow profile then costs one shell start per
// while, not one for every index refresh, folder listing, scan and share.
class LoginShellEnvironment {
public:
    struct Answer {
        std::optional<Environment> kept; // a CLI was resolved with the shell's PATH
        bool answered = false;           // the shell ran the probe's script
    };
    // One probe of at most `limit`; blocks.
    using Probe = std::function<Answer(std::chrono::milliseconds limit)>;

    struct Settings {
        std::chrono::milliseconds wait = CLILocator::Timeouts{}.first;
        std::chrono::milliseconds limit = CLILocator::Timeouts{}.again;
        std::chrono::milliseconds askAgainAfter = std::chrono::minutes(5);
    };

    LoginShellEnvironment(Probe probe, Settings settings, const Clock& clock);

    // The kept environment, else `fallback`. Starts a probe when none runs and none is due to
    // wait, and waits for a running one until the first look's time since its start has passed.
    Environment get(const Environment& fallback);
    // A probe runs.
    bool asking() const;

    // The app's: the login shell of this user, the CLI by the launch options' --cli.
    static LoginShellEnvironment& shared();
    static Answer askLoginShell(std::chrono::milliseconds limit);

    struct State;

private:
    Probe probe_;
    Settings settings_;
    const Clock& clock_;
    // Shared with a probe that may outlive this object.
    std::shared_ptr<State> state_;
};
