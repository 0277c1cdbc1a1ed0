/*
 * Checks the question about starting at login: when it is asked, what each state says and offers,
 * where its surface goes and how a press moves it. The first three tests call functions that work
 * on plain values. The last two run LoginPromptModel with lambdas in place of the real services: a
 * press calls the enable callback, and the outcome or exception decides whether the state changes
 * or the surface closes.
 */
#include "onboarding/login/LoginPrompt.h"

#include "onboarding/login/LoginPromptModel.h"
#include "platform/PropertyList.h"
#include "policy/PolicyAccess.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using LoginPrompt::Button;
using LoginPrompt::Content;
using LoginPrompt::State;
using Outcome = OnboardingServices::LoginOutcome;

// Builds the snapshot through the real resolver, from a document with the login setting and an
// absent enrollment marker, so needed() is tested on what resolving yields and not on fields set
// by hand.
PolicySnapshot managedWith(const char* login) {
    using PL = PropertyList;
    const PL document = PL::dictionary({{"SchemaVersion", PL::integer(1)},
                                        {"Revision", PL::string("r")},
                                        {"AppLaunchAtLogin", PL::string(login)}});
    return PolicyAccess::resolve(EnrollmentMarker::State::absent, true, &document);
}

TEST(LoginPrompt, AskedOnlyWhileLaunchAtLoginIsOffAndAllowed) {
    PolicySnapshot waiting;
    waiting.state = PolicySnapshot::State::waitingForManagedProfile;
    struct Case {
        PolicySnapshot policy;
        bool loginEnabled;
        bool needed;
    };
    // With no policy, or with "user", the answer depends on whether launch at login is already on.
    // "disabled" and a profile that is still awaited rule the question out even though it is off.
    const Case cases[] = {
        {PolicySnapshot(), false, true},
        {PolicySnapshot(), true, false},
        {managedWith("user"), false, true},
        {managedWith("disabled"), false, false},
        {waiting, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginPrompt::needed(c.policy, c.loginEnabled), c.needed) << int(c.policy.state);
}

TEST(LoginPrompt, WhatEachStateSaysAndOffers) {
    // A busy button gets an asterisk, so one list comparison covers titles, order and busy state.
    const auto titles = [](const Content& c) {
        QStringList t;
        for (const Button& b : c.buttons)
            t << b.title + (b.busy ? "*" : "");
        return t;
    };
    // The arguments are the state, the failure text, an optional notice and whether the question
    // is asked.
    const Content idle = Content::make(State::idle, {}, std::nullopt, true);
    EXPECT_EQ(idle.askTitle, "Start Corvane when you log in?");
    EXPECT_TRUE(idle.noticeTitle.isEmpty());
    EXPECT_EQ(titles(idle), (QStringList{"Start at login", "Not now"}));
    EXPECT_EQ(titles(Content::make(State::working, {}, std::nullopt, true)),
              (QStringList{"Start at login*", "Not now"}));
    const Content approval = Content::make(State::requiresApproval, {}, std::nullopt, true);
    EXPECT_EQ(approval.askTitle, "Allow Corvane in Startup Applications");
    EXPECT_EQ(titles(approval), (QStringList{"Open Settings", "Done"}));
    const Content failed = Content::make(State::failed, "No.", std::nullopt, true);
    EXPECT_EQ(failed.askBody, "Couldn't turn this on: No.");
    EXPECT_EQ(titles(failed), (QStringList{"OK"}));
    // A note without the question only says where the app went.
    const Content other = Content::make(State::idle, {}, Genie::Notice::otherDisplay, false);
    EXPECT_EQ(other.noticeTitle, "Corvane is in your status bar");
    EXPECT_TRUE(other.askTitle.isEmpty());
    EXPECT_EQ(titles(other), (QStringList{"OK"}));
    const Content hidden = Content::make(State::idle, {}, Genie::Notice::hidden, true);
    // U+2318 is the Command key sign, which the notice must not mention here.
    EXPECT_FALSE(hidden.noticeBody.contains(QString::fromUtf8("\u2318")));
    EXPECT_EQ(titles(hidden), (QStringList{"Start at login", "Not now"}));
}

TEST(LoginPrompt, Placement) {
    // The popover's top is 6 points above the bottom of the status item's window.
    EXPECT_EQ(LoginPrompt::popoverTop(QRectF(1800, 0, 80, 24), 0), 24);
    EXPECT_EQ(LoginPrompt::popoverTop(QRectF(1800, 0, 80, 24), 24.4), std::nullopt);
    EXPECT_EQ(LoginPrompt::popoverTop(QRectF(1800, 1050, 80, 30), 18), 1080);
    // A 300 x 180 note on a 1512-wide screen under a 32-point bar: centred, 8 points below.
    EXPECT_EQ(LoginPrompt::notePosition(QRectF(0, 0, 1512, 982), {300, 180}, 32), QPointF(606, 40));
    // The screen's own left edge counts, and halves round up: 1920 + (1281 - 300) / 2 = 2410.5
    // gives 2411, and 24.5 + 8 = 32.5 gives 33.
    EXPECT_EQ(LoginPrompt::notePosition(QRectF(1920, 0, 1281, 800), {300, 180}, 24.5),
              QPointF(2411, 33));
}

TEST(LoginPromptModel, StartMovesTheStateOrClosesTheSurface) {
    struct Case {
        std::function<Outcome()> enable;
        State state;
        bool closed;
    };
    // Success closes the surface while the state is still working. The other two outcomes leave it
    // open in a new state.
    const Case cases[] = {
        {[] { return Outcome::enabled; }, State::working, true},
        {[] { return Outcome::requiresApproval; }, State::requiresApproval, false},
        {[]() -> Outcome { throw std::runtime_error("The desktop refused."); }, State::failed,
         false},
    };
    for (const Case& c : cases) {
        int opened = 0;
        LoginPromptModel model(
            c.enable, [&] { ++opened; }, std::nullopt, true);
        int closed = 0;
        // Set before the first press, because a successful press calls it before returning.
        model.close = [&] {
            ++closed;
        };
        model.press(0); // "Start at login"
        EXPECT_EQ(model.state(), c.state);
        EXPECT_EQ(closed, c.closed ? 1 : 0);
        if (c.state == State::failed) {
            EXPECT_EQ(model.askBody(), "Couldn't turn this on: The desktop refused.");
        }
        // Button 0 has another meaning in this state. The surface was still open after the first
        // press, so the single close counted below belongs to the second.
        if (c.state == State::requiresApproval) {
            model.press(0); // "Open Settings" opens them and goes away
            EXPECT_EQ(opened, 1);
            EXPECT_EQ(closed, 1);
        }
    }
}

TEST(LoginPromptModel, ABusyButtonTakesNoPress) {
    int enables = 0;
    // The enable callback has to press the model it is passed to, which does not exist yet when
    // the lambda is written. The pointer is filled in before the first press.
    LoginPromptModel* self = nullptr;
    LoginPromptModel model(
        [&] {
            // The inner press arrives while the state is working and is dropped. If it were taken,
            // this callback would call itself without end.
            ++enables;
            // A second press while the first is being handled.
            self->press(0);
            return Outcome::requiresApproval;
        },
        [] {}, std::nullopt, true);
    self = &model;
    model.press(0);
    EXPECT_EQ(enables, 1);
    EXPECT_EQ(model.state(), State::requiresApproval);
}

} // namespace
