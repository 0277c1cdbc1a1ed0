/*
 * Words a failed run through CLIError, with "Try again." as the next step.
 */
#include "onboarding/flow/OnboardingFailure.h"

#include "cli/CLIError.h"

namespace OnboardingFailure {

QString describe(const std::exception_ptr& error) {
    return CLIError::nextStep(CLIError::describe(error), QStringLiteral("Try again."));
}

} // namespace OnboardingFailure
