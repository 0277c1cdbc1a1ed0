/*
 * Chooses what the balance line shows, in a fixed order: a placeholder without usage, then
 * unlimited credits, then a token count when there is no usable credit figure, and otherwise the
 * credit amount. Both usage constructors go through build, which replaces the whole object in each
 * case.
 */
#include "usage/HeaderBalance.h"

#include "usage/NumberFormat.h"
#include "usage/Usage.h"

#include <cmath>

HeaderBalance::HeaderBalance(const std::optional<Usage>& usage, double outsideTokens,
                             const QLocale& locale) {
    build(usage ? &*usage : nullptr, outsideTokens, locale);
}

HeaderBalance::HeaderBalance(const Usage& usage, double outsideTokens, const QLocale& locale) {
    build(&usage, outsideTokens, locale);
}

void HeaderBalance::build(const Usage* usage, double outsideTokens, const QLocale& locale) {
    if (!usage) {
        *this =
            HeaderBalance(Mode::amount, QStringLiteral("Balance"),
                          Wire::money(std::nullopt, locale), QStringLiteral("Credits remaining"));
        return;
    }
    const bool business = usage->creditsScope == QLatin1String("business");
    const QString caption =
        business ? QStringLiteral("Business balance") : QStringLiteral("Balance");
    // Tested before the credit figure, so an account marked unlimited shows no amount even when
    // one is reported.
    if (usage->creditsUnlimited == true) {
        *this = HeaderBalance(Mode::unlimited, caption, QStringLiteral("Unlimited"),
                              QStringLiteral("No spending cap"));
        return;
    }
    const auto credits = valueOf(usage->creditsUsd);
    if (!credits || !std::isfinite(*credits)) {
        // Outside tokens are added only to a known count. Without one the sum stays empty, so the
        // outside share is not passed off as the day's total.
        const auto tokens = valueOf(usage->summary.totalTokens);
        *this = HeaderBalance(
            Mode::tokens, QStringLiteral("Tokens today"),
            Wire::compactCount(tokens ? std::optional(*tokens + outsideTokens) : std::nullopt,
                               locale),
            std::nullopt);
        return;
    }
    *this = HeaderBalance(Mode::amount, caption, Wire::money(*credits, locale),
                          business ? QStringLiteral("Shared credits")
                                   : QStringLiteral("Credits remaining"));
}
