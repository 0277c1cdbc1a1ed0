/*
 * Decides whether to ask about starting at login, what the prompt or note says in each state, and
 * where each surface goes. The functions keep no state of their own: LoginPromptModel calls
 * Content::make again at each state change and replaces the whole content, and LoginPromptWindow
 * uses the two position functions.
 */
#include "onboarding/login/LoginPrompt.h"

#include <cmath>

namespace LoginPrompt {

namespace {

using Action = Button::Action;

const QString startQuestion = QStringLiteral("Start Corvane when you log in?");

} // namespace

bool needed(const PolicySnapshot& policy, bool loginEnabled) {
    if (!policy.ready())
        return false;
    // An absent policy or an absent value forbids nothing; just the exact text "disabled" does.
    if (policy.policy &&
        policy.policy->value(QStringLiteral("AppLaunchAtLogin")).value_or(QString()) ==
            QLatin1String("disabled"))
        return false;
    return !loginEnabled;
}

Content Content::make(State state, const QString& failure, std::optional<Genie::Notice> notice,
                      bool asksLogin) {
    Content c;
    // The notice doesn't depend on the state, so it stays in place while the question below it
    // changes.
    if (notice == Genie::Notice::hidden) {
        c.noticeTitle = QStringLiteral("Corvane's icon is hidden");
        c.noticeBody = QStringLiteral(
            "Corvane is running, but your panel isn't showing its icon. Turn on status icons (the "
            "system tray) in your panel's settings to show it.");
    } else if (notice == Genie::Notice::otherDisplay) {
        c.noticeTitle = QStringLiteral("Corvane is in your status bar");
        c.noticeBody = QStringLiteral("Look for today's spend at the top right of the screen.");
    }
    if (asksLogin) {
        switch (state) {
        case State::idle:
        case State::working:
            c.askTitle = startQuestion;
            c.askBody =
                QStringLiteral("It opens quietly in the status bar, so today's spend is always one "
                               "click away. Change it any time in Settings.");
            break;
        case State::requiresApproval:
            c.askTitle = QStringLiteral("Allow Corvane in Startup Applications");
            c.askBody = QStringLiteral("Your desktop needs you to allow Pelm Corvane in Startup "
                                       "Applications. Turn it on there.");
            break;
        case State::failed:
            c.askTitle = startQuestion;
            c.askBody = QStringLiteral("Couldn't turn this on: ") + failure;
            break;
        }
    }
    // Without an action of its own a button closes the surface, so "Not now" and "OK" differ in
    // wording alone.
    const Button notNow{QStringLiteral("Not now"), Action::close};
    switch (state) {
    case State::idle:
        if (asksLogin)
            c.buttons = {{QStringLiteral("Start at login"), Action::start, true}, notNow};
        else
            c.buttons = {{QStringLiteral("OK"), Action::close, true}};
        break;
    case State::working:
        // The last flag marks the button busy, which makes LoginPromptModel::press ignore it,
        // while "Not now" stays available.
        c.buttons = {{QStringLiteral("Start at login"), Action::start, true, true}, notNow};
        break;
    case State::requiresApproval:
        c.buttons = {{QStringLiteral("Open Settings"), Action::openSettings, true},
                     {QStringLiteral("Done"), Action::close}};
        break;
    case State::failed:
        c.buttons = {{QStringLiteral("OK"), Action::close, true}};
        break;
    }
    return c;
}

std::optional<double> popoverTop(const QRectF& itemWindow, double currentTop) {
    const double wanted = itemWindow.y() + itemWindow.height();
    // For an item at y 0 and 30 high, a top of 30.4 is left alone and a top of 31 gives 30.
    if (std::abs(currentTop - wanted) <= 0.5)
        return std::nullopt;
    return wanted;
}

QPointF notePosition(const QRectF& screen, QSizeF note, double barThickness) {
    // On a 1920 wide screen at x 0, a note 361 wide gets 960 - 180.5 = 779.5, rounded to 780.
    return {std::round(screen.center().x() - note.width() / 2),
            std::round(screen.y() + barThickness + 8)};
}

} // namespace LoginPrompt
