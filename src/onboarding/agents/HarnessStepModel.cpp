/*
 * Decides what the agent step shows and what its buttons do. state() copies the model into a plain
 * State, make() turns that into Content without touching the model, and content() keeps the result
 * for one revision. The slot and secondary getters read from there, while the press methods hand
 * the chosen Button to run(), which checks it and calls the model. Page, note, connector block and
 * main buttons are worked out separately in make(), so a new state may need a place in several of
 * them.
 */
#include "onboarding/agents/HarnessStepModel.h"

#include "cli/CLIAdvice.h"
#include "onboarding/signin/SignInStepModel.h"

#include <QLocale>

using SetupCase = OnboardingSetup::Case;
using UpdateCase = OnboardingCLIUpdate::Case;

namespace {

// The count is looked at last, because a 0 means "none found" only after a search that ended
// without an error.
QString subtitleOf(const HarnessStepModel::State& s) {
    if (!s.harnessesLoaded)
        return QStringLiteral("Looking for coding agents on this computer.");
    if (s.harnessesError)
        return QStringLiteral("We couldn't look for coding agents.");
    if (s.detectedCount > 0)
        return QStringLiteral("Corvane works inside the coding agents you already use.");
    return QStringLiteral("None found on this computer. Add them later from the status bar.");
}

// Joins the names by the rules of the default locale; in US English three names become "A, B, and
// C".
QString appList(const QStringList& names) {
    return QLocale().createSeparatedList(names);
}

} // namespace

HarnessStepModel::Content HarnessStepModel::make(const State& s) {
    using A = Action;
    Content c;
    // Several flags can be set at once and the first in this order wins: with cliOutdated and
    // askingKey both true, the page is Update.
    c.page = s.showProgress      ? Page::Progress
             : s.cliOutdated     ? Page::Update
             : s.askingKey       ? Page::Key
             : s.showingRestarts ? Page::Restarts
                                 : Page::Agents;
    c.subtitle = subtitleOf(s);

    const bool running = s.setup.is(SetupCase::running);
    const bool updating = s.cliUpdate.is(UpdateCase::working);
    const QString apps = appList(s.quittingApps);
    // While setup runs with no apps to quit, none of these branches applies and the note keeps its
    // default.
    if (running && !s.quittingApps.isEmpty())
        c.note = s.quitStalled ? apps + QStringLiteral(" is still open. Answer its dialog, or "
                                                       "force quit.")
                               : QStringLiteral("Quitting ") + apps +
                                     QStringLiteral(". It reopens after setup.");
    else if (s.setup.is(SetupCase::done))
        c.note = s.doneNote;
    else if (s.setup.is(SetupCase::failed))
        c.note = s.setup.message;
    // A stalled quit is not marked as a problem, although its note asks the user to act.
    c.noteIsProblem = s.setup.is(SetupCase::failed);

    // Waiting comes before Error, so an error shows only once the search counts as loaded.
    c.rows = !s.harnessesLoaded ? Rows::Waiting : s.harnessesError ? Rows::Error : Rows::Grid;
    // Governs the block as a whole; the status and slots below are filled in whether or not it is
    // true.
    c.connectorBlock =
        c.rows == Rows::Grid &&
        (s.cliUpdate.is(UpdateCase::failed) || s.connectorState == ConnectorState::cliRequired ||
         s.connectorState == ConnectorState::failed || s.signInError || s.signingIn);
    if (s.connectorState == ConnectorState::cliRequired && !s.canInstall) {
        // The installer would only refuse: the block says how to update, and looks again.
        c.connectorStatus =
            QStringLiteral("Your current CLI still works for Corvane, but it can't add "
                           "connectors. ") +
            CLIAdvice::outdated({}, s.website, QStringLiteral("Check again")).help;
        // Disabled in the three states in which OnboardingModel::updateCLI() returns without doing
        // anything: an update working, setup running, or connectors being set up.
        c.firstSlot =
            Button{updating ? QStringLiteral("Checking\u2026") : QStringLiteral("Check again"),
                   false, !updating && !running && !s.settingUpConnectors, A::updateCLI};
    } else if (s.connectorState == ConnectorState::cliRequired) {
        c.connectorStatus = QStringLiteral(
            "Your current CLI still works for Corvane. Update it to add connectors.");
        c.firstSlot = Button{updating ? QStringLiteral("Updating CLI\u2026")
                                      : QStringLiteral("Update CLI for connectors"),
                             false, !updating && !running && !s.settingUpConnectors, A::updateCLI};
    } else if (s.connectorState == ConnectorState::failed) {
        c.connectorStatus = QStringLiteral("Connector status could not be read. No connector "
                                           "authorization or setup was confirmed.");
        // Disabled while a check is under way, so that a second press does not start another.
        c.firstSlot = Button{QStringLiteral("Retry connector status"), false, !s.checkingConnectors,
                             A::refreshConnectors};
    }
    // Cancelling a running authorization takes the slot first. Otherwise the way round connectors
    // appears from the second failed approval on: after 1 failure the slot is empty, after 2 it is
    // offered, unless connectors were already skipped.
    if (s.signingIn)
        c.secondSlot =
            Button{QStringLiteral("Cancel authorization"), false, true, A::cancelAuthorization};
    else if (s.connectorApprovalFailures >= 2 && !s.connectorsSkipped)
        c.secondSlot = Button{QStringLiteral("Continue without connectors"), false, true,
                              A::setUpWithoutConnectors};
    if (s.cliUpdate.is(UpdateCase::failed))
        c.updateFailure = s.cliUpdate.message;

    const Button skip{QStringLiteral("Skip for now"), false, true, A::leaveAgents};
    // The first match sets the main buttons, so the order matters: a needed authorization comes
    // before even a finished or running setup, and the later branches can rely on the earlier ones
    // having been ruled out.
    if (s.connectorAuthorizationNeeded) {
        c.primary = {s.signingIn ? QStringLiteral("Waiting for your browser\u2026")
                                 : QStringLiteral("Continue in browser"),
                     s.signingIn, !s.signingIn && !s.checkingConnectors, A::signIn};
        // Takes the title from skip but not its enabled state, since leaving is blocked while the
        // browser sign-in is open.
        c.secondary = Button{skip.title, false, !s.signingIn, A::leaveAgents};
    } else if (s.setup.is(SetupCase::done)) {
        c.primary = {QStringLiteral("Continue"), false, true, A::leaveAgents};
    } else if (running && !s.quitStalled) {
        // Enabled but busy: primary() stops on busy, and the action is none in any case.
        c.primary = {QStringLiteral("Setting up\u2026"), true, true, A::none};
    } else if (running) {
        // Reached only when the quit has stalled. Once forcing has begun, the button turns busy
        // and Cancel is disabled, so neither can interrupt it.
        c.primary = {s.forcingQuit
                         ? QStringLiteral("Force quitting ") + apps + QStringLiteral("\u2026")
                         : QStringLiteral("Force Quit ") + apps,
                     s.forcingQuit, true, A::forceQuitApps};
        c.secondary = Button{QStringLiteral("Cancel"), false, !s.forcingQuit, A::cancelQuit};
    } else if (s.setup.is(SetupCase::failed)) {
        // Trying again waits for a CLI update in progress, so that setup does not start while the
        // CLI is being replaced.
        c.primary = {QStringLiteral("Try again"), false, !updating, A::setUp};
        c.secondary = skip;
    } else if (s.harnessesLoaded && s.harnessesError) {
        c.primary = {QStringLiteral("Try again"), false, true, A::reloadHarnesses};
        c.secondary = skip;
    } else if (s.harnessesLoaded && s.detectedCount == 0) {
        // With nothing to set up, the main button itself leaves the step, so no secondary button
        // is given.
        c.primary = {QStringLiteral("Set up later"), false, true, A::leaveAgents};
    } else {
        // Also covers the time before the search has ended, when the button shows its title but is
        // disabled. Waiting for keys or the connector check makes it busy instead.
        c.primary = {s.setupTitle, s.waitingForConnectorCheck || s.waitingForKeys,
                     s.harnessesLoaded && !updating && !s.signingIn, A::setUp};
        c.secondary = skip;
    }
    // harnessCount includes agents that are not installed: 3 give 448, 4 give 352, and 352 also
    // holds while loading or after an error. In the grid's measures, 448 equals three big tiles
    // with gaps (3 * 140 + 2 * 14) and 352 three small ones (3 * 108 + 2 * 14).
    c.primaryWidth = s.harnessesLoaded && !s.harnessesError && s.harnessCount < 4 ? 448.0 : 352.0;
    return c;
}

// Whatever make() depends on has to be copied here; a State field left out keeps its default and
// the step shows the wrong thing without any error.
HarnessStepModel::State HarnessStepModel::state(const OnboardingModel& m) {
    State s;
    s.showProgress = m.setup().showProgress();
    s.cliOutdated = m.cliUpdate().outdated();
    s.askingKey = m.agents().askingKey();
    s.showingRestarts = m.restarts().showing();
    s.harnessesLoaded = m.agents().harnessesLoaded();
    s.harnessesError = m.agents().harnessesError();
    s.harnessCount = int(m.agents().harnesses().size());
    s.detectedCount = int(m.agents().detected().size());
    s.setup = m.setup().state();
    s.quittingApps = m.quitting().apps();
    s.quitStalled = m.quitting().stalled();
    s.forcingQuit = m.quitting().forcing();
    s.cliUpdate = m.cliUpdate().state();
    s.canInstall = m.canInstallCLI();
    s.website = SignInStepModel::websiteHost();
    s.connectorState = m.connectors().state();
    s.signInError = m.signIn().signInError();
    s.signingIn = m.signIn().signingIn();
    s.checkingConnectors = m.connectors().checking();
    s.waitingForConnectorCheck = m.connectors().waitingForCheck();
    s.waitingForKeys = m.keys().awaited();
    s.connectorApprovalFailures = m.connectors().approvalFailures();
    s.connectorsSkipped = m.connectors().skipped();
    s.settingUpConnectors = m.connectors().settingUp();
    s.connectorAuthorizationNeeded = m.connectorAuthorizationNeeded();
    s.setupTitle = m.setupTitle();
    s.doneNote = m.doneNote();
    return s;
}

const HarnessStepModel::Content& HarnessStepModel::content() const {
    // The returned reference lasts until a call under a new revision rebuilds the cache. Without a
    // model a default Content is cached.
    if (!cache_ || cache_->first != revision()) {
        const OnboardingModel* m = model();
        cache_.emplace(revision(), m ? make(state(*m)) : Content());
    }
    return cache_->second;
}

// Read straight from the model rather than from Content, which records only that an error exists.
QString HarnessStepModel::error() const {
    const OnboardingModel* m = model();
    return m ? m->agents().harnessesError().value_or(QString()) : QString();
}

QString HarnessStepModel::signInError() const {
    const OnboardingModel* m = model();
    return m ? m->signIn().signInError().value_or(QString()) : QString();
}

QString HarnessStepModel::firstSlot() const {
    // An empty string stands for a slot without a button; the other title getters follow the same
    // rule.
    return content().firstSlot ? content().firstSlot->title : QString();
}

bool HarnessStepModel::firstSlotEnabled() const {
    return content().firstSlot && content().firstSlot->enabled;
}

QString HarnessStepModel::secondSlot() const {
    return content().secondSlot ? content().secondSlot->title : QString();
}

QString HarnessStepModel::secondaryTitle() const {
    return content().secondary ? content().secondary->title : QString();
}

bool HarnessStepModel::secondaryEnabled() const {
    return content().secondary && content().secondary->enabled;
}

void HarnessStepModel::primary() {
    // run() tests enabled but not busy, so the busy test has to be here. The button is copied
    // because the call may change the model and have the cached Content rebuilt.
    const Button b = content().primary;
    if (!b.busy)
        run(b);
}

void HarnessStepModel::secondary() {
    run(content().secondary);
}

void HarnessStepModel::pressFirstSlot() {
    run(content().firstSlot);
}

void HarnessStepModel::pressSecondSlot() {
    run(content().secondSlot);
}

// The button may be a reference into the cache, which the model call can cause to be replaced, so
// it must not be read after the switch has chosen its case. An empty slot, a disabled button or a
// missing model does nothing.
void HarnessStepModel::run(const std::optional<Button>& button) {
    OnboardingModel* m = model();
    if (!m || !button || !button->enabled)
        return;
    switch (button->action) {
    case Action::none:
        break;
    case Action::signIn:
        m->signIn().signIn();
        break;
    case Action::leaveAgents:
        m->leaveAgents();
        break;
    case Action::setUp:
        m->setUp(false);
        break;
    case Action::reloadHarnesses:
        m->reloadHarnesses();
        break;
    case Action::updateCLI:
        m->updateCLI();
        break;
    case Action::refreshConnectors:
        m->connectors().refresh();
        break;
    case Action::setUpWithoutConnectors:
        m->setUpWithoutConnectors();
        break;
    case Action::forceQuitApps:
        m->quitting().force();
        break;
    case Action::cancelQuit:
        m->quitting().cancel();
        break;
    case Action::cancelAuthorization:
        m->signIn().cancelSignIn();
        break;
    }
}

void HarnessStepModel::attached() {
    OnboardingModel* m = model();
    // A new flow is made when a model is attached, replacing the previous one, and a null model
    // leaves none.
    progressFlow_ = m ? std::make_unique<OnboardingProgressFlow>(*m) : nullptr;
}

void HarnessStepModel::reportConnectorControls(double height) {
    // Passing on only a changed height keeps a repeated report of the same layout from reaching
    // the setter again.
    if (OnboardingModel* m = model(); m && m->connectors().controlsHeight() != height)
        m->connectors().setControlsHeight(height);
}
