#include "onboarding/agents/UpdateCLIPageModel.h"

using UpdateCase = OnboardingCLIUpdate::Case;

UpdateCLIPageModel::Content UpdateCLIPageModel::make(const OnboardingCLIUpdate::State& update) {
    Content c;
    const bool working = update.is(UpdateCase::working);
    c.subtitle = working
                     ? QStringLiteral("This takes about a minute.")
                     : QStringLiteral("Corvane needs a newer one to set up your coding agents.");
    c.primaryTitle = working ? QStringLiteral("Updating\u2026") : QStringLiteral("Update CLI");
    c.busy = working;
    if (update.is(UpdateCase::failed))
        c.failure = update.message;
    c.skipEnabled = !working;
    return c;
}

UpdateCLIPageModel::Content UpdateCLIPageModel::content() const {
    const OnboardingModel* m = model();
    return make(m ? m->cliUpdate().state() : OnboardingCLIUpdate::State());
}

QString UpdateCLIPageModel::notice() const {
    const OnboardingModel* m = model();
    return m && failed() ? m->notice().value_or(QString()) : QString();
}

void UpdateCLIPageModel::update() {
    if (OnboardingModel* m = model(); m && !busy())
        m->updateCLI();
}

void UpdateCLIPageModel::updateInTerminal() {
    if (OnboardingModel* m = model(); m && failed())
        m->installInTerminal();
}

void UpdateCLIPageModel::skip() {
    if (OnboardingModel* m = model(); m && skipEnabled())
        m->leaveAgents();
}
