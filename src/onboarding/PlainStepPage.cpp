/*
 * Turns the model's state into one Content value and maps the page's button back to a model call.
 * make() picks the sign-in or the agent content by step, and the getters in the header build it
 * afresh through content(), so nothing is cached here. primary() goes through the same make(), so
 * the action it runs fits the model's state at the moment of the press, even if the view has not
 * caught up yet.
 */
#include "onboarding/PlainStepPage.h"

#include "onboarding/OnboardingModel.h"

using Step = Onboarding::Step;
using Action = PlainStepPage::Content::Action;

namespace {

// The CLI install comes first: until it is ready, no sign-in is offered and the action stays none.
PlainStepPage::Content signInStep(const OnboardingModel& m) {
    PlainStepPage::Content c;
    c.title = QStringLiteral("Sign in to Pelm");
    using Case = OnboardingModel::Install::Case;
    switch (m.install().which) {
    case Case::checking:
    case Case::installing:
        c.subtitle = m.introStatus();
        c.primaryTitle = QStringLiteral("Sign in");
        c.busy = true;
        return c;
    case Case::failed:
        c.subtitle = QStringLiteral("The Pelm CLI isn't ready.");
        c.note = m.install().message;
        c.noteIsProblem = true;
        c.primaryTitle = QStringLiteral("Sign in");
        // The one state that clears ready: the button keeps its title, but primary() ignores it.
        c.ready = false;
        return c;
    case Case::ready:
        break;
    }
    // When an account is signed in while another sign-in runs, this is skipped and the text for
    // the running one shows.
    if (m.signedIn() && !m.signingIn()) {
        // A missing account and an account without an email both end as an empty string, which
        // selects the shorter subtitle.
        const QString who = m.account() ? m.account()->email().value_or(QString()) : QString();
        c.subtitle = who.isEmpty() ? QStringLiteral("You're signed in.")
                                   : QStringLiteral("You're signed in as %1.").arg(who);
        c.primaryTitle = QStringLiteral("Continue");
        c.action = Action::continueAsAccount;
        c.busy = m.signInDone() || m.checkingAccount();
        return c;
    }
    c.subtitle = m.signingIn() ? QStringLiteral("Finish signing in in your browser.")
                               : QStringLiteral("Sign in with your Pelm account to continue.");
    c.primaryTitle = QStringLiteral("Sign in");
    c.action = Action::signIn;
    c.busy = m.signingIn() || m.checkingAccount();
    // A sign-in error hides the notice when both are set.
    if (m.signInError() || m.notice()) {
        c.note = m.signInError() ? *m.signInError() : *m.notice();
        c.noteIsProblem = true;
    }
    return c;
}

// The states are tested in a fixed order and the first match returns. With an outdated CLI and an
// open key question, for example, the update content shows and the question stays hidden until the
// CLI is no longer outdated.
PlainStepPage::Content agentStep(const OnboardingModel& m) {
    using SetupCase = OnboardingModel::SetupCase;
    PlainStepPage::Content c;
    if (m.cliOutdated()) {
        c.title = QStringLiteral("Update the Pelm CLI");
        c.subtitle = QStringLiteral("This Pelm CLI is too old for the app.");
        c.primaryTitle = QStringLiteral("Update");
        c.action = Action::updateCLI;
        c.busy = m.cliUpdate().is(OnboardingModel::CLIUpdateCase::working);
        if (m.cliUpdate().is(OnboardingModel::CLIUpdateCase::failed)) {
            c.note = m.cliUpdate().message;
            c.noteIsProblem = true;
        }
        return c;
    }
    if (m.askingKey()) {
        c.title = QStringLiteral("Choose a key");
        c.subtitle = QStringLiteral("Your agents can use a new key or the one you saved.");
        c.primaryTitle = QStringLiteral("Continue");
        c.action = Action::continueWithKeys;
        return c;
    }
    if (m.showingRestarts()) {
        c.title = QStringLiteral("Restart your sessions");
        for (const AgentSession& s : m.restartableSessions())
            c.lines << AgentSession::displayName(s.harness);
        c.subtitle =
            QStringLiteral("Sessions that started before the change use the old settings.");
        c.primaryTitle = QStringLiteral("Continue");
        c.action = Action::finishRestarts;
        return c;
    }
    if (m.showProgress()) {
        c.title = QStringLiteral("Connecting your agents");
        // A failure puts its message in the subtitle here, unlike the agent list below, where it
        // goes in the note.
        c.subtitle = m.setup().is(SetupCase::failed) ? m.setup().message
                     : m.setup().is(SetupCase::done)
                         ? QStringLiteral("Your agents use Corvane now.")
                         : QStringLiteral("Setting up\u2026");
        c.noteIsProblem = m.setup().is(SetupCase::failed);
        if (const auto note = m.doneNote())
            c.note = *note;
        c.primaryTitle = QStringLiteral("Continue");
        c.action = Action::finishProgress;
        // Connector setup counts too, so Continue stays blocked when the agents are done but the
        // connectors are not.
        c.busy = m.setup().is(SetupCase::running) || m.settingUpConnectors();
        return c;
    }
    c.title = QStringLiteral("Connect your agents");
    // Both prefixes are two characters long: a check mark and a space, or two spaces.
    for (const Harness& row : m.detected())
        c.lines << (m.selected().count(row.harness) ? QStringLiteral("\u2713 ")
                                                    : QStringLiteral("  ")) +
                       row.name;
    // Loading is tested before the list, since an empty list means "no agents" only once loading
    // has ended.
    c.subtitle = m.harnessesLoaded() ? m.detected().empty()
                                           ? QStringLiteral("No agents found on this computer.")
                                           : QStringLiteral("These agents go through Corvane.")
                                     : QStringLiteral("Looking for agents on this computer\u2026");
    // A failed agent search takes the note ahead of a failed setup.
    if (m.harnessesError()) {
        c.note = *m.harnessesError();
        c.noteIsProblem = true;
    } else if (m.setup().is(SetupCase::failed)) {
        c.note = m.setup().message;
        c.noteIsProblem = true;
    }
    c.primaryTitle = m.setupTitle();
    c.action = Action::setUp;
    c.busy = !m.harnessesLoaded() || m.setup().is(SetupCase::running) || m.keysLoading();
    return c;
}

} // namespace

// Any step other than harnesses gets the sign-in content.
PlainStepPage::Content PlainStepPage::make(const OnboardingModel& m) {
    return m.step() == Step::harnesses ? agentStep(m) : signInStep(m);
}

PlainStepPage::Content PlainStepPage::content() const {
    // Without a model the page shows a default Content: empty texts and no action.
    const OnboardingModel* m = model();
    return m ? make(*m) : Content();
}

void PlainStepPage::primary() {
    OnboardingModel* m = model();
    if (!m)
        return;
    const Content c = make(*m);
    // This method can be invoked from QML at any time, so a press that arrives while work is
    // running or the CLI is not ready is dropped here.
    if (c.busy || !c.ready)
        return;
    switch (c.action) {
    case Action::none:
        break;
    case Action::continueAsAccount:
        m->continueAsAccount();
        break;
    case Action::signIn:
        m->signIn();
        break;
    case Action::updateCLI:
        m->updateCLI();
        break;
    case Action::continueWithKeys:
        m->continueWithKeys();
        break;
    case Action::finishProgress:
        m->finishProgress();
        break;
    case Action::finishRestarts:
        m->finishRestarts();
        break;
    case Action::setUp:
        m->setUp(false);
        break;
    }
}
