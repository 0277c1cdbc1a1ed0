/*
 * Prices a usage per million tokens; an estimate that is present but holds no value counts as
 * absent, leaving the billed spend.
 */
#include "usage/TokenRate.h"

#include "usage/NumberFormat.h"

std::optional<QString> estimatedTokenRate(const Usage& usage, const QLocale& locale) {
    const auto& estimate = usage.summary.estimatedUsageCostUsd;
    const std::optional<double> spend =
        estimate && estimate->hasValue() ? estimate->value : valueOf(usage.summary.spendUsd);
    return Wire::costPerMillionTokens(spend, usage.tokens(), locale);
}
