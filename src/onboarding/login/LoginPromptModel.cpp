/*
 * Runs the prompt as a small state machine: a press looks up the button's action, start() moves
 * from working to approval, failure or closing, and set() rebuilds the content and tells QML. The
 * window is reached through the close callback alone.
 */
#include "onboarding/login/LoginPromptModel.h"

#include "cli/CLIError.h"
#include "onboarding/flow/OnboardingFailure.h"

// content_ is built from state_, so state_ must stay declared before it in the class.
LoginPromptModel::LoginPromptModel(Enable enable, std::function<void()> openSettings,
                                   std::optional<Genie::Notice> notice, bool asksLogin,
                                   QObject* parent)
    : QObject(parent), enable_(std::move(enable)), openSettings_(std::move(openSettings)),
      notice_(notice), asksLogin_(asksLogin),
      content_(LoginPrompt::Content::make(state_, {}, notice, asksLogin)) {}

QList<LoginButtonValue> LoginPromptModel::buttons() const {
    QList<LoginButtonValue> list;
    for (const LoginPrompt::Button& b : content_.buttons)
        list.append({.title = b.title, .primary = b.primary, .busy = b.busy});
    return list;
}

void LoginPromptModel::set(State state, QString failure) {
    state_ = state;
    content_ = LoginPrompt::Content::make(state, failure, notice_, asksLogin_);
    emit changed();
}

void LoginPromptModel::start() {
    set(State::working);
    // The working state is set before this call, so the start button is already busy while enable_
    // runs. close() stays outside the try, so an exception from it is not shown as a failure to
    // enable.
    try {
        if (enable_() == OnboardingServices::LoginOutcome::requiresApproval) {
            set(State::requiresApproval);
            return;
        }
    } catch (...) {
        set(State::failed, OnboardingFailure::describe(std::current_exception()));
        return;
    }
    close();
}

void LoginPromptModel::press(int index) {
    if (index < 0 || index >= int(content_.buttons.size()) ||
        content_.buttons[std::size_t(index)].busy)
        return;
    // The action is read before start() replaces the button list.
    switch (content_.buttons[std::size_t(index)].action) {
    case LoginPrompt::Button::Action::start:
        start();
        break;
    case LoginPrompt::Button::Action::openSettings:
        openSettings_();
        close();
        break;
    case LoginPrompt::Button::Action::close:
        close();
        break;
    }
}
