#pragma once

#include "cli/CLILocator.h"
#include "cli/LoginShellProbe.h"
#include "platform/Environment.h"

#include <chrono>
#include <mutex>
#include <optional>

// The environment of the user's agents as the login shell gives it, once a CLI was resolved with
// the shell's PATH; asked of the app's shared probe, so the index pays no shell of its own when
// the CLI's search has just asked. A caller waits for a probe as long as the first look allows
// after it began; the probe runs on, and a shell that answers later is kept from then on.
class LoginShellEnvironment {
public:
    LoginShellEnvironment(LoginShellProbe& probe,
                          std::chrono::milliseconds wait = CLILocator::Timeouts{}.first);

    // The kept environment, else the one a shell's answer gives, else `fallback` (the process
    // environment: the CLI is resolved in it, as the index's own search has it).
    Environment get(const Environment& fallback);

    // The app's, over LoginShellProbe::shared(), the CLI by the launch options' --cli.
    static LoginShellEnvironment& shared();

private:
    LoginShellProbe& probe_;
    std::chrono::milliseconds wait_;
    std::mutex lock_;
    std::optional<Environment> kept_;
};
