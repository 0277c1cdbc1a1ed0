/*
 * Swaps a trailing refresh hint for a sentence naming the given button; other texts pass through
 * unchanged.
 */
#include "workload/RetryStep.h"

#include "cli/CLIError.h"

QString RetryStep::named(const QString& text, const QString& button) {
    if (!text.endsWith(CLIError::refreshHint))
        return text;
    return text.chopped(CLIError::refreshHint.size()) + QStringLiteral("Click ") + button +
           QStringLiteral(" to try again.");
}
