#include "onboarding/flow/OnboardingFailure.h"

#include "cli/CLIError.h"

namespace OnboardingFailure {

QString describe(const std::exception_ptr& error) {
    QString text = CLIError::describe(error);
    if (text.endsWith(CLIError::refreshHint))
        text = text.chopped(CLIError::refreshHint.size()) + QStringLiteral("Try again.");
    return text;
}

} // namespace OnboardingFailure
