/*
 * Ties the step models together: they share one context, announce changes through this model and
 * hand over to each other through the signals connected in the constructor. At start the CLI is
 * found, installed or updated while the intro runs, then sign-in, the agents, the connectors and
 * the menu bar follow. go and setStep move the step, and go also starts what the new step needs.
 * setUp is the main decision: it may have to wait or ask something first, and is then entered
 * again from its top.
 */
#include "onboarding/OnboardingModel.h"

#include "cli/CLIAdvice.h"
#include "cli/CLIError.h"
#include "cli/CLIInstaller.h"
#include "cli/Harness.h"
#include "companion/Account.h"
#include "graphics/LogoSpinner.h"
#include "policy/PolicyAccess.h"
#include "sessions/AgentSession.h"
#include "setup/HarnessSetupPlan.h"

#include <QLocale>
#include <QPointer>
#include <qcorosignal.h>
#include <type_traits>
#include <utility>
#include <vector>

using SetupCase = OnboardingSetup::Case;

namespace {

// These names go into telemetry. A value outside the enum gives an empty string.
QString stepName(Onboarding::Step step) {
    switch (step) {
    case Onboarding::Step::intro:
        return QStringLiteral("intro");
    case Onboarding::Step::signIn:
        return QStringLiteral("signIn");
    case Onboarding::Step::harnesses:
        return QStringLiteral("harnesses");
    case Onboarding::Step::connectors:
        return QStringLiteral("connectors");
    case Onboarding::Step::menuBar:
        return QStringLiteral("menuBar");
    case Onboarding::Step::finish:
        return QStringLiteral("finish");
    }
    return {};
}

} // namespace

OnboardingModel::OnboardingModel(LaunchOptions options, std::shared_ptr<Companion> preview,
                                 bool connectorsOnly, OnboardingServices services, QObject* parent)
    : QObject(parent), context_(std::move(services), options.cli), keys_(context_),
      cliUpdate_(context_), connectors_(context_), agents_(context_, keys_, cliUpdate_),
      install_(context_, agents_), quitting_(context_), restarts_(context_),
      setup_(context_, agents_, keys_, cliUpdate_, connectors_, quitting_, restarts_),
      menuBar_(context_), finish_(context_, connectorsOnly),
      signIn_(context_, install_, keys_, connectors_),
      catalog_(context_, connectors_, connectorsOnly), intro_(context_, install_, signIn_),
      preview_(std::move(preview)), connectorsOnly_(connectorsOnly) {
    // A part model's announcements reach the pages as its one field.
    const auto passOn = [this](auto& part, Field field) {
        using Part = std::remove_reference_t<decltype(part)>;
        // decltype(part) is a reference type, which cannot be used to name a member, hence Part.
        // With this as the receiver the connection ends when the model is destroyed.
        connect(&part, &Part::changed, this, [this, field] { emit changed(field); });
    };
    passOn(install_, Field::install);
    passOn(signIn_, Field::signIn);
    passOn(keys_, Field::keys);
    passOn(cliUpdate_, Field::cliUpdate);
    passOn(agents_, Field::agents);
    passOn(quitting_, Field::quitting);
    passOn(restarts_, Field::restarts);
    passOn(setup_, Field::setup);
    passOn(menuBar_, Field::menuBar);
    passOn(finish_, Field::finishStep);
    passOn(connectors_, Field::connectors);
    passOn(catalog_, Field::catalog);
    // These signals carry the flow from one part to the next, so the parts need not know about
    // each other's steps.
    connect(&signIn_, &OnboardingSignIn::backFromBrowser, this, &OnboardingModel::cameBack);
    connect(&signIn_, &OnboardingSignIn::accepted, this, &OnboardingModel::afterSignIn);
    connect(&signIn_, &OnboardingSignIn::forgetting, this, &OnboardingModel::forgetAccount);
    connect(&setup_, &OnboardingSetup::appsQuitEnded, this, &OnboardingModel::cameBack);
    connect(&setup_, &OnboardingSetup::connectorsOnlyDone, this,
            &OnboardingModel::afterConnectorsOnly);
    connect(&restarts_, &OnboardingRestarts::finished, this, &OnboardingModel::afterRestarts);
    connect(&catalog_, &OnboardingCatalog::unavailable, this, &OnboardingModel::leaveConnectors);
    connect(&catalog_, &OnboardingCatalog::connected, this, &OnboardingModel::cameBack);
    connect(&intro_, &OnboardingIntro::ended, this, &OnboardingModel::afterIntro);
    // Set before any step is taken, so that blocksUpdate has a time to compare with from the
    // beginning.
    lastInteraction_ = now();
    // The context starts on the intro, so this counts as a move and is recorded as one from intro
    // to connectors.
    if (connectorsOnly_)
        setStep(Step::connectors);
}

OnboardingModel::~OnboardingModel() = default;

// ---- Publishing and its observers

void OnboardingModel::stepped(Step old) {
    // Setting the step already shown is neither recorded nor counted as an interaction.
    if (context_.step == old)
        return;
    lastInteraction_ = now();
    record(QStringLiteral("onboarding_step"),
           {{QStringLiteral("step"), stepName(context_.step)},
            {QStringLiteral("from"), stepName(old)},
            {QStringLiteral("connectors_only"), connectorsOnly_}});
}

void OnboardingModel::setStep(Step step) {
    publishChange(*this, Field::step, context_.step, [&](Step& shown) {
        // The old step is saved while the new one is written, because the event names both: going
        // on from sign-in gives step harnesses and from signIn.
        const Step old = std::exchange(shown, step);
        stepped(old);
    });
}

QDateTime OnboardingModel::now() const {
    return context_.now();
}

void OnboardingModel::record(const QString& name, const TelemetryFields& fields,
                             TelemetryLevel level) {
    context_.record(name, fields, level);
}

// ---- Start-up: the intro holds while the CLI is found, installed or updated and probed and the
// account is read, then hands over to the sign-in step.

void OnboardingModel::start(bool reduceMotion) {
    // The connectors-only window has no intro and does not look for or install the CLI; it goes
    // straight to the catalog.
    if (connectorsOnly_) {
        catalog_.open();
        return;
    }
    intro_.begin(reduceMotion);
    prepareCLI();
    intro_.hold();
}

void OnboardingModel::afterSignIn() {
    go(Step::harnesses);
}

// What was read for one account must not show up under the next, so connectors, catalog, moves and
// known keys are all dropped together.
void OnboardingModel::forgetAccount() {
    connectors_.reset();
    catalog_.clear();
    agents_.forgetMoves();
    keys_.forgetKnown();
}

void OnboardingModel::afterIntro() {
    // Uses setStep and not go, so connectors_.stopWaiting is not called on this move.
    setStep(Step::signIn);
    signIn_.prepareAccessPass();
    signIn_.prepareSignIn();
}

void OnboardingModel::prepareCLI() {
    if (context_.stopped)
        return;
    // readiness starts only when begin agrees, which lets the install part refuse a start.
    if (install_.begin())
        readiness();
}

// Decides between three ways on: use the CLI that was found, install one, or update one that was
// found but turned out unusable. The outcome is kept in found and unchecked, since C++ does not
// allow co_await inside a catch block.
QCoro::Task<void> OnboardingModel::readiness() {
    QPointer<OnboardingModel> self(this);
    bool found = true;
    std::exception_ptr unchecked;
    try {
        // Forced, so a CLI remembered from before is not taken on trust.
        auto locating = context_.locate(true);
        co_await locating;
    } catch (const CLIError& e) {
        // This handler must stand before the general one, which would otherwise take the error and
        // lose its kind.
        found = false;
        if (e.kind() == CLIError::Kind::unchecked)
            unchecked = std::current_exception();
    } catch (...) {
        found = false;
    }
    if (!self)
        co_return;
    // The shell never answered: installing would not tell whether one is there already.
    if (unchecked) {
        auto failing = install_.cannotCheck(unchecked);
        co_await failing;
        co_return;
    }
    if (!found) {
        auto installing = installCLI(false);
        co_await installing;
        co_return;
    }
    // The account is read while the CLI is probed; both end before the decision.
    auto account = signIn_.loadAccount(true);
    auto probing = agents_.probe();
    const bool usable = co_await probing;
    // Awaited whatever the probe said, so that ready sees the account if there is one.
    co_await account;
    if (!self)
        co_return;
    if (usable) {
        ready();
        co_return;
    }
    auto updating = installCLI(true);
    co_await updating;
}

void OnboardingModel::ready() {
    install_.setReady();
    connectors_.beginCheck();
    // Without an account the account is read first; with one, only the connectors are refreshed.
    afterReady(!signIn_.account());
}

// Just one of the two reads runs here, and sign-in is prepared after either, provided the model
// still exists.
QCoro::Task<void> OnboardingModel::afterReady(bool readAccount) {
    QPointer<OnboardingModel> self(this);
    auto checking = readAccount ? signIn_.refreshAccount(false) : connectors_.refresh();
    co_await checking;
    if (self)
        signIn_.prepareSignIn();
}

QCoro::Task<void> OnboardingModel::installCLI(bool updating) {
    QPointer<OnboardingModel> self(this);
    auto installing = install_.run(updating);
    // co_await binds tighter than &&, so self is tested after the install has ended. If the
    // install did not succeed, nothing more happens here.
    if (co_await installing && self)
        ready();
}

void OnboardingModel::installInTerminal() {
    // Only the unmanaged, ready policy state allows the Terminal route; every other state gets the
    // notice, and nothing is recorded or opened.
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady) {
        publish(*this, Field::notice, notice_,
                QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
        return;
    }
    record(QStringLiteral("cli_install_in_terminal"), {{QStringLiteral("surface"), "onboarding"}});
    openInstaller();
}

// A failure to open Terminal becomes a notice with the error's own text, unless the model is gone
// by then.
QCoro::Task<void> OnboardingModel::openInstaller() {
    QPointer<OnboardingModel> self(this);
    // Without a command of its own the build's installer runs, and only refuses.
    const QString command = context_.services.installerCommand().value_or(CLIInstaller::command());
    try {
        auto opening = context_.services.openTerminal(command);
        co_await opening;
    } catch (const std::exception& error) {
        if (self)
            publish(*this, Field::notice, notice_,
                    QStringLiteral("Cannot open Terminal: ") + QString::fromUtf8(error.what()));
    }
}

QStringList OnboardingModel::cliFolders() const {
    return CLIAdvice::folders(context_.services.home);
}

// ---- Derived state

bool OnboardingModel::hasInFlightWork() const {
    // The connectors-only window never starts an install, so the state of that part is left out
    // there.
    if (!connectorsOnly_ && install_.busy())
        return true;
    if (cliUpdate_.working())
        return true;
    if (signIn_.busy())
        return true;
    if (setup_.running())
        return true;
    if (connectors_.checking() || connectors_.settingUp() || connectors_.waitingForCheck())
        return true;
    if (quitting_.busy() || restarts_.busy())
        return true;
    if (catalog_.busy())
        return true;
    return finish_.finishing();
}

bool OnboardingModel::blocksUpdate() const {
    return Onboarding::blocksUpdate(hasInFlightWork(), lastInteraction_, now());
}

void OnboardingModel::go(Step step) {
    // Done before the step moves, so a setup that was waiting for the connector check does not
    // start after the user has left.
    connectors_.stopWaiting();
    // The window animates the change itself (0.4 s at the tunables' scale).
    setStep(step);
    // This depends on the step asked for and not on a change, so going to the agents again while
    // they are shown reloads them. The step is set first, so work started here finds the new one.
    if (step == Step::harnesses)
        reloadHarnesses();
    if (step == Step::connectors)
        catalog_.open();
}

double OnboardingModel::windowExtra(Step step) const {
    if (step == Step::menuBar)
        return menuBar_.windowExtra();
    if (step == Step::connectors)
        return catalog_.gridGrowth() + catalog_.noteHeight();
    // Every step other than the menu bar and the connectors, the intro included, gets its extra
    // height from the connector controls.
    return connectors_.controlsHeight();
}

void OnboardingModel::setNotice(std::optional<QString> notice) {
    publish(*this, Field::notice, notice_, std::move(notice));
}

// ---- The agent step across its parts

void OnboardingModel::reloadHarnesses() {
    if (setup_.running())
        return;
    reloadTask();
}

QCoro::Task<void> OnboardingModel::reloadTask() {
    QPointer<OnboardingModel> self(this);
    auto listing = agents_.reload();
    // A listing that reports false ends the reload, and the connectors are not asked.
    if (!co_await listing || !self)
        co_return;
    auto connectors = connectors_.refresh();
    co_await connectors;
    // Fetches the catalog ahead of its step, but only if no load has been tried; one that is
    // loaded, loading or failed is left alone.
    if (self && catalog_.load().is(OnboardingCatalog::Case::idle))
        catalog_.refresh(false);
}

void OnboardingModel::updateCLI() {
    if (cliUpdate_.working() || setup_.running() || connectors_.settingUp())
        return;
    updateTask();
}

// Runs the update and, if it succeeded, drops what the old CLI had answered before reading it all
// again.
QCoro::Task<void> OnboardingModel::updateTask() {
    QPointer<OnboardingModel> self(this);
    auto updating = cliUpdate_.run();
    if (!co_await updating || !self)
        co_return;
    // The new CLI may offer other agents and connectors.
    catalog_.clear();
    connectors_.forgetCatalogSupport();
    // The reload comes after all the clearing: reloadTask fetches the catalog only when it is
    // idle, and reloadHarnesses does nothing while a setup runs.
    agents_.forget();
    setup_.startOver();
    reloadHarnesses();
}

void OnboardingModel::toggle(const QString& id) {
    // The selection is fixed while work is under way and also once the setup is done.
    if (setup_.running() || setup_.state().is(SetupCase::done) || connectors_.settingUp())
        return;
    agents_.toggle(id);
    // Changing the selection after a failure makes a new attempt of it, so the old failure and its
    // progress are put away.
    if (setup_.state().is(SetupCase::failed)) {
        setup_.startOver();
        setup_.hideProgress();
    }
}

bool OnboardingModel::needsKeyChoice() const {
    // The question comes up only before a setup has begun, so a retry after a failure does not ask
    // it again.
    return agents_.offersSavedKey(agents_.plan()) && setup_.state().is(SetupCase::idle);
}

void OnboardingModel::continueWithKeys() {
    agents_.setAskingKey(false);
    // Passing true keeps setUp from asking once more; all its other checks are made anew.
    setUp(true);
}

QString OnboardingModel::setupTitle() const {
    return agents_.setupTitle(
        connectors_.skipped() || !connectors_.available() ? QStringList() : connectorTargets());
}

// Checks from the top what stands in the way of a setup, and starts it only when nothing does. A
// check that has to wait or ask returns early, and the retry calls this again with askedKey handed
// along, so conditions that changed meanwhile are seen.
void OnboardingModel::setUp(bool askedKey) {
    if (cliUpdate_.working() || setup_.running() || connectors_.settingUp())
        return;
    // Read once and passed on to start, so the base URL and the setup go by the same snapshot.
    const PolicySnapshot policy = PolicyAccess::read();
    const std::optional<QString> expected = agents_.expectedBaseURL(policy);
    if (!expected) {
        setup_.fail(PolicyDenied::description());
        return;
    }
    QPointer<OnboardingModel> self(this);
    if (connectors_.checking()) {
        // The action may run after the model is gone, hence the guarded pointer and not a plain
        // this.
        connectors_.afterCheck([self, askedKey] {
            if (self)
                self->setUp(askedKey);
        });
        return;
    }
    const HarnessSetupPlan plan(agents_.harnesses(), agents_.selected(),
                                agents_.foreignHarnesses(*expected));
    if (connectorAuthorizationNeeded()) {
        // Signing in takes the place of the setup for now; nothing here remembers to resume it.
        signIn_.signIn();
        return;
    }
    // Connectors are set up only when authorized. In any other state the agents go ahead without
    // them.
    const QStringList targets =
        connectors_.skipped() || connectors_.state() != ConnectorState::authorized
            ? QStringList()
            : connectorTargets();
    // With no agent to change and no connector to add there is nothing to run, so the step counts
    // as finished.
    if (plan.isEmpty() && targets.isEmpty()) {
        leaveAgents();
        return;
    }
    if (keys_.loading()) {
        setUpAfterKeys(askedKey);
        return;
    }
    if (needsKeyChoice() && !askedKey) {
        agents_.setAskingKey(true);
        return;
    }

    // Clears the note of an earlier attempt, which would otherwise turn up in doneNote and hold
    // the step open.
    connectors_.setNote(std::nullopt);
    // The user's key choice counts only if this plan offers a saved key; otherwise a new key is
    // created.
    setup_.start(policy, *expected, plan, targets,
                 agents_.offersSavedKey(plan) ? agents_.keyChoice()
                                              : HarnessSetup::KeyChoice::createNew());
}

QCoro::Task<void> OnboardingModel::setUpAfterKeys(bool askedKey) {
    QPointer<OnboardingModel> self(this);
    // Tested right before waiting, because the wait ends at the next listed signal; if the listing
    // were already over, none might come.
    if (keys_.loading()) {
        // The setup button shows it is at work: the listing may take its whole time-out.
        keys_.setAwaited(true);
        auto listed = qCoro(&keys_, &OnboardingKeys::listed);
        co_await listed;
    }
    if (!self)
        co_return;
    keys_.setAwaited(false);
    // Goes through every check again, since the selection or the step may have changed during the
    // wait.
    setUp(askedKey);
}

void OnboardingModel::setUpWithoutConnectors() {
    connectors_.skip();
    signIn_.clearError();
    // needsKeyChoice holds only while the setup is idle, so a failed one is reset before the new
    // attempt, which passes false and may ask for the key.
    if (setup_.state().is(SetupCase::failed))
        setup_.reset();
    setUp(false);
}

// The sign-in counterpart of setUpWithoutConnectors: it goes on with the account and starts no
// setup.
void OnboardingModel::continueWithoutConnectors() {
    connectors_.skip();
    signIn_.clearError();
    signIn_.continueAsAccount();
}

void OnboardingModel::finishProgress() {
    // With a note to read the step stays on show; the progress is hidden either way.
    if (setup_.state().is(SetupCase::done) && !hasDoneNote())
        leaveAgents();
    setup_.hideProgress();
}

// ---- What the agent step leaves behind, and leaving it

bool OnboardingModel::hasDoneNote() const {
    // Sessions count here even while the restart view shows them, which doneNote leaves out. With
    // two sessions on view and nothing else, this is true although doneNote has no text.
    return connectors_.note() || !setup_.restartAgents().isEmpty() || !restarts_.sessions().empty();
}

std::optional<QString> OnboardingModel::doneNote() const {
    QStringList sentences;
    if (connectors_.note())
        sentences.append(*connectors_.note());
    if (!setup_.restartAgents().isEmpty())
        sentences.append(QStringLiteral("Restart ") +
                         QLocale().createSeparatedList(setup_.restartAgents()) +
                         QStringLiteral(" to finish."));
    const std::vector<AgentSession>& sessions = restarts_.sessions();
    // Left out while the restarts are on view, as the sessions are listed there. One session gets
    // the singular sentence; three begin with the number 3.
    if (!restarts_.showing() && !sessions.empty()) {
        if (sessions.size() == 1)
            sentences.append(QStringLiteral("A session started before the change still has the "
                                            "old settings. Restart it from the status bar."));
        else
            sentences.append(QString::number(sessions.size()) +
                             QStringLiteral(" sessions started before the change still have the "
                                            "old settings. Restart them from the status bar."));
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

void OnboardingModel::afterRestarts() {
    // After a failed setup the step stays, so the failure can still be seen. Sessions that remain
    // do not hold it, unlike in hasDoneNote.
    if (setup_.state().is(SetupCase::failed))
        return;
    if (!connectors_.note() && setup_.restartAgents().isEmpty())
        leaveAgents();
}

void OnboardingModel::afterConnectorsOnly() {
    if (!hasDoneNote())
        leaveAgents();
}

void OnboardingModel::leaveAgents() {
    setup_.enableBackgroundAgentIfRequested();
    // The connectors step is passed over if the user skipped connectors or the catalog is already
    // known to be unavailable.
    const bool skipConnectors =
        connectors_.skipped() || catalog_.load().is(OnboardingCatalog::Case::unavailable);
    go(skipConnectors ? Step::menuBar : Step::connectors);
}

// ---- Shutdown and the finish

void OnboardingModel::shutdown() {
    // The context goes first: with stopped set, prepareCLI starts nothing new while the other
    // parts are being stopped.
    context_.stop();
    catalog_.stop();
    restarts_.stop();
    signIn_.stop();
}

void OnboardingModel::finish(bool addMenuBar) {
    // finished is emitted only if the finish part accepts the start, so a refused call tells the
    // window nothing.
    if (finish_.start(addMenuBar))
        emit finished(addMenuBar);
}

// Made at the first call and owned by the model, so callers must not delete it. The reduced-motion
// setting is read just then; a later change does not reach an existing logo.
LogoSpinner* OnboardingModel::logo() const {
    if (!logo_)
        logo_ = std::make_unique<LogoSpinner>(intro_.reduceMotion());
    return logo_.get();
}

// ---- Connectors and their catalog

QStringList OnboardingModel::connectorTargets() const {
    return connectors_.targets(agents_.harnesses(), agents_.selected());
}

bool OnboardingModel::connectorAuthorizationNeeded() const {
    return connectors_.authorizationNeeded(agents_.selected());
}

void OnboardingModel::leaveConnectors() {
    // Also reached through the catalog's unavailable signal, so both windows get past a catalog
    // that cannot be shown.
    if (connectorsOnly_)
        emit closeRequested();
    else
        go(Step::menuBar);
}
