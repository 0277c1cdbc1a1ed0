#include "onboarding/flow/OnboardingFailure.h"

#include "cli/CLIError.h"

namespace OnboardingFailure {

QString describe(const std::exception_ptr& error) {
    QString text = CLIError::describe(error);
    static const QString menuHint = QStringLiteral("Try Refresh.");
    if (text.endsWith(menuHint))
        text = text.chopped(menuHint.size()) + QStringLiteral("Try again.");
    return text;
}

} // namespace OnboardingFailure
