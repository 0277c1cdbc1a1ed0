#include "signin/SignInAttempt.h"

#include "support/FakeClock.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = SignInAttempt::Reaction::Kind;

namespace {

class SignInAttemptTest : public ::testing::Test {
protected:
    SignInAttempt::Observation see(const QString& state, SignInAttempt::View view = &first) {
        return attempt.observe(view, state);
    }

    static inline int first = 0;
    static inline int second = 0;
    FakeClock clock;
    SignInAttempt attempt{clock, {}};
};

TEST_F(SignInAttemptTest, TheTrailKeepsStatesInOrderWithoutImmediateRepeats) {
    for (const char* state : {"pelm-email", "pelm-email", "pelm-continue", "okta-verifying"})
        see(state);
    see("pelm-continue", &second);
    see("okta-verifying"); // unchanged in its own view
    see("okta-verifying", &second);
    EXPECT_EQ(SignInAttempt::statesText(attempt.trail()),
              "pelm-email>pelm-continue>okta-verifying>pelm-continue>okta-verifying");
}

TEST_F(SignInAttemptTest, StatesTextDropsWholeStatesFromTheFront) {
    const QString twenty(20, u'a');
    QStringList states;
    for (int i = 0; i < 7; ++i)
        states << twenty + QString::number(i);
    // Seven states of 21 characters joined: 153; the newest five and the mark fit in 120.
    EXPECT_EQ(SignInAttempt::statesText(states), "\u2026>" + states.mid(2).join(u'>'));
    EXPECT_LE(SignInAttempt::statesText(states).size(), 120);
    EXPECT_EQ(SignInAttempt::statesText({QString(130, u'x')}), "\u2026>");
    EXPECT_EQ(SignInAttempt::statesText({}), "");
    EXPECT_EQ(SignInAttempt::statesText({"a", "b"}), "a>b");
}

TEST_F(SignInAttemptTest, EachKindOfStateMayLastItsOwnTime) {
    const struct {
        const char* state;
        std::chrono::milliseconds tolerated;
        const char* reason;
    } cases[] = {
        {"okta-password", 1500ms, "needs-person-okta-password"},
        {"cf-access", 1500ms, "needs-person-cf-access"},
        {"okta-denied", 1500ms, "error-okta-denied"},
        {"okta-username", 8s, "stuck-okta-username"},
    };
    for (const auto& c : cases) {
        SignInAttempt fresh(clock, {});
        static int view = 0;
        EXPECT_EQ(fresh.observe(&view, c.state).reaction.kind, Kind::none);
        clock.advance(c.tolerated);
        EXPECT_EQ(fresh.observe(&view, c.state).reaction.kind, Kind::none) << c.state;
        clock.advance(1ms);
        const auto seen = fresh.observe(&view, c.state);
        EXPECT_EQ(seen.reaction.kind, Kind::fallBack) << c.state;
        EXPECT_EQ(seen.reaction.reason, c.reason);
    }
    // Progressing states may last; only the deadline ends them.
    attempt.begin();
    see("okta-verifying");
    clock.advance(19s);
    EXPECT_EQ(see("okta-verifying").reaction.kind, Kind::none);
    EXPECT_FALSE(attempt.expired());
    clock.advance(1001ms);
    EXPECT_TRUE(attempt.expired());
}

TEST_F(SignInAttemptTest, TheFirstDeviceChallengeExtendsTheDeadlineOnce) {
    clock.advance(12s);
    EXPECT_TRUE(see("okta-device-challenge").deviceChallengeExtended);
    EXPECT_DOUBLE_EQ(attempt.deadline(), 42);
    clock.advance(5s);
    see("okta-verifying");
    EXPECT_FALSE(see("okta-device-challenge").deviceChallengeExtended);
    EXPECT_DOUBLE_EQ(attempt.deadline(), 42);
}

TEST_F(SignInAttemptTest, ConsentIsRetriedOnceThenARefusalAfterANewPageEndsIt) {
    EXPECT_EQ(see("corvane-consent-error").reaction.kind, Kind::none);
    clock.advance(1500ms);
    EXPECT_EQ(see("corvane-consent-error").reaction.kind, Kind::none);
    clock.advance(100ms);
    EXPECT_EQ(see("corvane-consent-error").reaction.kind, Kind::retryConsent);
    EXPECT_TRUE(attempt.consentRetried());
    EXPECT_DOUBLE_EQ(attempt.deadline(), 20) << "1.6 s + 10 s is below the deadline";
    EXPECT_EQ(attempt.consentRetryAnswered(false).reason, "error-corvane-consent-no-retry");
    EXPECT_EQ(attempt.consentRetryAnswered(true).kind, Kind::none);

    // No new page yet: it may stay up to 8 s.
    see("pelm");
    see("corvane-consent-error");
    clock.advance(8s);
    EXPECT_EQ(see("corvane-consent-error").reaction.kind, Kind::none);
    clock.advance(1ms);
    EXPECT_EQ(see("corvane-consent-error").reaction.reason, "stuck-corvane-consent-retry");

    attempt.committed();
    EXPECT_EQ(see("corvane-consent-error").reaction.reason, "error-corvane-consent-error");
}

TEST_F(SignInAttemptTest, ALateConsentRetryMovesTheDeadline) {
    clock.advance(15s);
    see("corvane-consent-error");
    clock.advance(2s);
    EXPECT_EQ(see("corvane-consent-error").reaction.kind, Kind::retryConsent);
    EXPECT_DOUBLE_EQ(attempt.deadline(), 27);
}

TEST_F(SignInAttemptTest, PhasesOnlyMoveForward) {
    EXPECT_FALSE(see("pelm-email").phase) << "already starting";
    EXPECT_EQ(see("okta-fastpass").phase, SignInProgress(SignInProgress::Confirming));
    EXPECT_FALSE(see("other").phase);
    EXPECT_FALSE(see("okta-fastpass").phase);
    EXPECT_EQ(see("pelm").phase, SignInProgress(SignInProgress::Finishing))
        << "back on the maker's pages";
    EXPECT_FALSE(see("pelm-email").phase);
}

TEST_F(SignInAttemptTest, TheSummaryTakesTheNewestViewWithAStateAndWithMarks) {
    const std::vector<SignInAttempt::View> views{&first, &second};
    auto empty = attempt.summary("AB12CD34", "stopped", "stopped", views, "pending");
    EXPECT_EQ(empty.lastState, "unobserved");
    EXPECT_EQ(empty.pageMarks, "");
    EXPECT_EQ(empty.views, 2);

    see("okta-verifying", &first);
    see("pelm", &first);
    attempt.setMarks(&first, "form=;in=;btn=1");
    see("other", &second);
    clock.advance(2500ms);
    const auto summary = attempt.summary("AB12CD34", "browser", "attempt-timeout", views, "none");
    EXPECT_EQ(summary.lastState, "other");
    EXPECT_EQ(summary.pageMarks, "form=;in=;btn=1");
    EXPECT_EQ(summary.statesText, "okta-verifying>pelm>other");
    EXPECT_DOUBLE_EQ(summary.elapsedSeconds, 2.5);
    EXPECT_EQ(summary.accessPass, "none");
    attempt.forget(&second);
    EXPECT_EQ(attempt.summary("x", "o", "r", {&first}, "set").lastState, "pelm");
}

} // namespace
