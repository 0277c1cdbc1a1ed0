#include "cli/GatedChild.h"

#include "cli/CLIError.h"
#include "policy/PolicyWatch.h"

GatedChild::Outcome GatedChild::run(ChildProcess::Spec spec,
                                    const PolicyAccess::Operation& operation,
                                    const PolicySnapshot& snapshot) {
    std::shared_ptr<ChildProcess> child;
    {
        // The cancel check, the launch-time policy check and the storing of the child are one
        // step: a cancel() either comes first or finds the child (which then never starts, or
        // is stopped).
        std::lock_guard lock(mutex_);
        if (cancelled_)
            throw CLIError::cancelled();
        PolicyAccess::require(operation, snapshot);
        child = std::make_shared<ChildProcess>(std::move(spec));
        child_ = child;
    }
    PolicyWatch watch(snapshot, [child] { child->cancel(); });
    Outcome outcome;
    try {
        outcome.result = child->run();
    } catch (...) {
        watch.stop();
        std::lock_guard lock(mutex_);
        child_.reset();
        throw;
    }
    watch.stop();
    outcome.policyChanged = watch.fired();
    std::lock_guard lock(mutex_);
    child_.reset();
    outcome.cancelled = cancelled_;
    return outcome;
}

void GatedChild::cancel() {
    std::shared_ptr<ChildProcess> child;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        child = child_;
    }
    if (child)
        child->cancel();
}

bool GatedChild::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}
