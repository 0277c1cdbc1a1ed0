/*
 * Pins the three phases shown during sign-in and how page states move between them. A page state
 * is a short text that phase maps to a phase on its own; next also looks at the current phase and
 * at whether the page has changed. An empty result means that the state gives no phase to show.
 */
#include "cli/SignInProgress.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using P = SignInProgress;

TEST(SignInProgress, PhasesAreOrderedWithTheirTexts) {
    // The enumerator is wrapped in the class, so that the comparison of SignInProgress itself is
    // tested.
    EXPECT_LT(P(P::Starting), P(P::Confirming));
    EXPECT_LT(P(P::Confirming), P(P::Finishing));
    EXPECT_EQ(P(P::Starting).text(), QStringLiteral("Signing you in\u2026"));
    EXPECT_EQ(P(P::Confirming).text(), QStringLiteral("Confirming it's you\u2026"));
    EXPECT_EQ(P(P::Finishing).text(), QStringLiteral("Almost done\u2026"));
    // Raw values run from 0 to 2. The values on both sides of that range give nothing instead of
    // being clamped.
    EXPECT_EQ(P::fromRaw(2), P(P::Finishing));
    EXPECT_EQ(P::fromRaw(3), std::nullopt);
    EXPECT_EQ(P::fromRaw(-1), std::nullopt);
    EXPECT_EQ(P::minimumDisplay.count(), 1500);
}

TEST(SignInProgress, PageStates) {
    // States match with exact case. "pelm" and "corvane" stand on their own, but "okta" needs its
    // suffix.
    const std::pair<const char*, std::optional<P>> cases[] = {
        {"pelm", P::Starting},
        {"pelm-sso", P::Starting},
        {"okta-fastpass", P::Confirming},
        {"okta-username", P::Confirming},
        {"corvane-allow", P::Finishing},
        {"corvane", P::Finishing},
        {"Pelm", std::nullopt},
        {"okta", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [state, phase] : cases)
        EXPECT_EQ(P::phase(state), phase) << state;
}

TEST(SignInProgress, BackOnAMakerPageWhileConfirmingFinishesOnlyOnAChange) {
    // "pelm-sso" normally means Starting, which would be a step back from Confirming. Without a
    // page change it says nothing new; after one, the confirmation is over and the phase goes on
    // to Finishing.
    EXPECT_EQ(P::next(P::Confirming, "pelm-sso", false), std::nullopt);
    EXPECT_EQ(P::next(P::Confirming, "pelm-sso", true), P(P::Finishing));
    // In this situation the "pelm" beginning is enough, whatever follows it.
    EXPECT_EQ(P::next(P::Confirming, "pelm-anything", true), P(P::Finishing));
    EXPECT_EQ(P::next(P::Starting, "pelm-sso", false), P(P::Starting));
    // A "corvane" state finishes directly and needs no change of page.
    EXPECT_EQ(P::next(P::Confirming, "corvane", false), P(P::Finishing));
    // A page change does not help a state that is not recognised.
    EXPECT_EQ(P::next(P::Starting, "unknown", true), std::nullopt);
}

} // namespace
