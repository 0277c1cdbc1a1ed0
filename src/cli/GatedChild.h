#pragma once

#include "platform/ChildProcess.h"
#include "policy/PolicyAccess.h"

#include <memory>
#include <mutex>

// One child at a time under the managed-policy gate: checked at launch and watched while it
// runs, cancellable from any thread. Cancel is sticky.
class GatedChild {
public:
    struct Outcome {
        ChildProcess::Result result;
        bool cancelled = false;
        // The watch stopped the child because the policy changed.
        bool policyChanged = false;
    };

    GatedChild() = default;
    GatedChild(const GatedChild&) = delete;
    GatedChild& operator=(const GatedChild&) = delete;

    // Blocks. Throws CLIError::cancelled when cancelled before the launch and PolicyDenied when
    // the launch-time check refuses.
    Outcome run(ChildProcess::Spec spec, const PolicyAccess::Operation& operation,
                const PolicySnapshot& snapshot);
    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ChildProcess> child_;
    bool cancelled_ = false;
};
