/*
 * Maps the state of the CLI update to the page's texts and flags, and passes button presses on to
 * the onboarding model. make() depends on its argument alone, while content() feeds it the model's
 * current state. Each action needs a model and rechecks its own condition first.
 */
#include "onboarding/agents/UpdateCLIView.h"

using UpdateCase = OnboardingCLIUpdate::Case;

UpdateCLIView::Content UpdateCLIView::make(const OnboardingCLIUpdate::State& update) {
    Content c;
    const bool working = update.is(UpdateCase::working);
    c.subtitle = working
                     ? QStringLiteral("This takes about a minute.")
                     : QStringLiteral("Corvane needs a newer one to set up your coding agents.");
    c.primaryTitle = working ? QStringLiteral("Updating\u2026") : QStringLiteral("Update CLI");
    c.busy = working;
    // The message is taken only in the failed case, so working again clears the failure.
    if (update.is(UpdateCase::failed))
        c.failure = update.message;
    c.skipEnabled = !working;
    return c;
}

UpdateCLIView::Content UpdateCLIView::content() const {
    const OnboardingModel* m = model();
    // With no model a default update state keeps the page readable.
    return make(m ? m->cliUpdate().state() : OnboardingCLIUpdate::State());
}

QString UpdateCLIView::notice() const {
    const OnboardingModel* m = model();
    return m && failed() ? m->notice().value_or(QString()) : QString();
}

void UpdateCLIView::update() {
    // A press during a running update is ignored rather than starting another.
    if (OnboardingModel* m = model(); m && !busy())
        m->updateCLI();
}

void UpdateCLIView::updateInTerminal() {
    if (OnboardingModel* m = model(); m && failed())
        m->installInTerminal();
}

void UpdateCLIView::skip() {
    if (OnboardingModel* m = model(); m && skipEnabled())
        m->leaveAgents();
}
