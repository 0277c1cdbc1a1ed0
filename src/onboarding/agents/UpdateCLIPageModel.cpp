/*
 * Derives everything the page shows from one State through make(), so the texts and the enabled
 * buttons cannot disagree. state() gathers that State from the onboarding model, and content()
 * rebuilds it on each read. The actions check the same content before they call the model, so a
 * press that arrives while its button should be off does nothing.
 */
#include "onboarding/agents/UpdateCLIPageModel.h"

#include "cli/CLIAdvice.h"
#include "onboarding/signin/SignInStepModel.h"

using UpdateCase = OnboardingCLIUpdate::Case;

UpdateCLIPageModel::Content UpdateCLIPageModel::make(const State& s) {
    Content c;
    const OnboardingCLIUpdate::State& update = s.update;
    const bool working = update.is(UpdateCase::working);
    c.busy = working;
    c.skipEnabled = !working;
    // This branch sets a failure in every state, even while working, so failed() is true
    // throughout. The terminal flag stays false, which makes updateInTerminal() do nothing here.
    if (!s.canInstall) {
        // The installer would only refuse: the page says how to update and looks again.
        const CLIAdvice::Words words =
            CLIAdvice::outdated(s.cli, s.website, QStringLiteral("Check again"));
        c.subtitle = working ? QStringLiteral("Looking for a newer Pelm CLI\u2026")
                             : QStringLiteral("Corvane needs a newer one to set up your coding "
                                              "agents.");
        c.primaryTitle = working ? QStringLiteral("Checking\u2026") : QStringLiteral("Check again");
        c.failure = words.problem;
        c.help = words.help;
        return c;
    }
    c.subtitle = working
                     ? QStringLiteral("This takes about a minute.")
                     : QStringLiteral("Corvane needs a newer one to set up your coding agents.");
    c.primaryTitle = working ? QStringLiteral("Updating\u2026") : QStringLiteral("Update CLI");
    if (update.is(UpdateCase::failed)) {
        c.failure = update.message;
        c.terminal = true;
    }
    return c;
}

UpdateCLIPageModel::State UpdateCLIPageModel::state(const OnboardingModel& m) {
    State s;
    s.update = m.cliUpdate().state();
    s.canInstall = m.canInstallCLI();
    // With no resolved CLI the bare command name stands in for the path in the advice.
    s.cli = m.resolved() ? m.resolved()->path : QStringLiteral("pelm");
    s.website = SignInStepModel::websiteHost();
    return s;
}

UpdateCLIPageModel::Content UpdateCLIPageModel::content() const {
    const OnboardingModel* m = model();
    // Without a model the default State is used, and its canInstall is true, so the installing
    // texts appear.
    return m ? make(state(*m)) : make({});
}

QString UpdateCLIPageModel::notice() const {
    const OnboardingModel* m = model();
    return m && failed() ? m->notice().value_or(QString()) : QString();
}

void UpdateCLIPageModel::update() {
    // The same call serves "Update CLI" and "Check again"; a second press while working is
    // dropped.
    if (OnboardingModel* m = model(); m && !busy())
        m->updateCLI();
}

void UpdateCLIPageModel::updateInTerminal() {
    if (OnboardingModel* m = model(); m && terminal())
        m->installInTerminal();
}

void UpdateCLIPageModel::skip() {
    if (OnboardingModel* m = model(); m && skipEnabled())
        m->leaveAgents();
}
