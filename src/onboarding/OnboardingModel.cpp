#include "onboarding/OnboardingModel.h"

#include "cli/CLIInstaller.h"
#include "cli/CLILocator.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/Harness.h"
#include "cli/Wire.h"
#include "companion/Account.h"
#include "graphics/LogoSpinner.h"
#include "policy/PolicyAccess.h"
#include "sessions/AgentSession.h"
#include "setup/ConnectorSetup.h"
#include "setup/HarnessSetupPlan.h"

#include <QLocale>
#include <QPointer>
#include <qcorosignal.h>
#include <type_traits>
#include <utility>
#include <vector>

using SetupCase = OnboardingSetup::Case;

namespace {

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

QString joinedNames(const QStringList& names) {
    return QLocale().createSeparatedList(names);
}

QString connectorOutcome(ConnectorState state) {
    switch (state) {
    case ConnectorState::configured:
        return QStringLiteral("ok");
    case ConnectorState::cliRequired:
        return QStringLiteral("cli_required");
    case ConnectorState::authorizationRequired:
        return QStringLiteral("authorization_required");
    default:
        return QStringLiteral("failed");
    }
}

} // namespace

OnboardingModel::OnboardingModel(LaunchOptions options, std::shared_ptr<Companion> preview,
                                 bool connectorsOnly, OnboardingServices services, QObject* parent)
    : QObject(parent), context_(std::move(services), options.cli), install_(context_),
      keys_(context_), cliUpdate_(context_), agents_(context_, keys_, cliUpdate_),
      quitting_(context_), restarts_(context_),
      setup_(context_, agents_, keys_, cliUpdate_, quitting_, restarts_), menuBar_(context_),
      finish_(context_, connectorsOnly), connectors_(context_),
      signIn_(context_, install_, keys_, connectors_, signInFlow()),
      catalog_(context_, connectors_, connectorsOnly, [this] { return step_ == Step::connectors; }),
      intro_(context_, install_, signIn_, [this] { return step_ == Step::intro; }),
      options_(std::move(options)), preview_(std::move(preview)), connectorsOnly_(connectorsOnly) {
    // A part model's announcements reach the pages as its one field.
    const auto passOn = [this](auto& part, Field field) {
        using Part = std::remove_reference_t<decltype(part)>;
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
    agents_.pendingMoves = [this] {
        return setup_.pendingMoves();
    };
    setup_.enableConnectors = [this](QStringList targets, HarnessSetup::Run run) {
        return enableConnectors(std::move(targets), std::move(run));
    };
    setup_.connectorsSkipped = [this] {
        return connectors_.skipped();
    };
    setup_.appsQuitEnded = [this] {
        if (onSignedIn)
            onSignedIn();
    };
    setup_.connectorsOnlyDone = [this] {
        if (!hasDoneNote())
            leaveAgents();
    };
    connect(&restarts_, &OnboardingRestarts::finished, this, &OnboardingModel::afterRestarts);
    connect(&catalog_, &OnboardingCatalog::unavailable, this, &OnboardingModel::leaveConnectors);
    connect(&catalog_, &OnboardingCatalog::connected, this, [this] {
        if (onSignedIn)
            onSignedIn();
    });
    connect(&intro_, &OnboardingIntro::ended, this, &OnboardingModel::afterIntro);
    lastInteraction_ = now();
    step_ = Step::intro;
    if (connectorsOnly_)
        setStep(Step::connectors);
}

OnboardingModel::~OnboardingModel() = default;

OnboardingSignIn::Flow OnboardingModel::signInFlow() {
    OnboardingSignIn::Flow flow;
    flow.onStep = [this] {
        return step_ == Step::signIn;
    };
    flow.advance = [this] {
        go(Step::harnesses);
    };
    flow.onSignedIn = [this] {
        if (onSignedIn)
            onSignedIn();
    };
    flow.afterConnectorCheck = [this](std::function<void()> action) {
        afterConnectorCheck(std::move(action));
    };
    flow.forgetAccount = [this] {
        connectors_.reset();
        catalog_.clear();
        setup_.forgetMoves();
        keys_.forgetKnown();
    };
    return flow;
}

// ---- Publishing and its observers

void OnboardingModel::stepped(Step old) {
    if (step_ == old)
        return;
    lastInteraction_ = now();
    record(QStringLiteral("onboarding_step"),
           {{QStringLiteral("step"), stepName(step_)},
            {QStringLiteral("from"), stepName(old)},
            {QStringLiteral("connectors_only"), connectorsOnly_}});
}

void OnboardingModel::setStep(Step step) {
    publishChange(*this, Field::step, step_, [&](Step& shown) {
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
    if (connectorsOnly_) {
        catalog_.open();
        return;
    }
    intro_.begin(reduceMotion);
    prepareCLI();
    intro_.hold();
}

void OnboardingModel::afterIntro() {
    setStep(Step::signIn);
    signIn_.prepareAccessPass();
    signIn_.prepareSignIn();
}

void OnboardingModel::prepareCLI() {
    if (context_.stopped)
        return;
    if (install_.begin())
        readiness();
}

QCoro::Task<void> OnboardingModel::readiness() {
    QPointer<OnboardingModel> self(this);
    bool found = true;
    try {
        auto locating = locate(true);
        co_await locating;
    } catch (...) {
        found = false;
    }
    if (!self)
        co_return;
    if (!found) {
        auto installing = installCLI(false);
        co_await installing;
        co_return;
    }
    // The account is read while the CLI is probed; both end before the decision.
    auto account = signIn_.loadAccount(true);
    auto probing = probe();
    const bool usable = co_await probing;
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

QCoro::Task<bool> OnboardingModel::probe() {
    QPointer<OnboardingModel> self(this);
    try {
        auto listing = read(Command::configureList, 55);
        const QByteArray output = co_await listing;
        auto rows = Wire::decode<std::vector<Harness>>(output.toStdString());
        if (self)
            agents_.show(std::move(rows));
    } catch (const CLIError& error) {
        // Every other failure counts as usable: the later steps report their own.
        if (error.kind() == CLIError::Kind::outdated)
            co_return false;
    } catch (...) {
    }
    co_return true;
}

void OnboardingModel::ready() {
    install_.setReady();
    connectors_.beginCheck();
    afterReady(!signIn_.account());
}

QCoro::Task<void> OnboardingModel::afterReady(bool readAccount) {
    QPointer<OnboardingModel> self(this);
    auto checking = readAccount ? signIn_.refreshAccount(false) : connectors_.refresh();
    co_await checking;
    if (self)
        signIn_.prepareSignIn();
}

QCoro::Task<void> OnboardingModel::installCLI(bool updating) {
    QPointer<OnboardingModel> self(this);
    auto installing = install_.run(updating, [this] { return probe(); });
    if (co_await installing && self)
        ready();
}

void OnboardingModel::installInTerminal() {
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady) {
        publish(*this, Field::notice, notice_,
                QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
        return;
    }
    record(QStringLiteral("cli_install_in_terminal"), {{QStringLiteral("surface"), "onboarding"}});
    openInstaller();
}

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
    const QString& home = context_.services.home;
    QStringList folders;
    for (QString folder : CLILocator::fallbackDirectories(home)) {
        if (folder.startsWith(home + QLatin1Char('/')))
            folder = QStringLiteral("~") + folder.mid(home.size());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

// ---- Derived state

bool OnboardingModel::hasInFlightWork() const {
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
    connectors_.stopWaiting();
    // The window animates the change itself (0.4 s at the tunables' scale).
    setStep(step);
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
    if (!co_await listing || !self)
        co_return;
    auto connectors = connectors_.refresh();
    co_await connectors;
    if (self && catalog_.load().is(OnboardingCatalog::Case::idle))
        catalog_.refresh(false);
}

void OnboardingModel::updateCLI() {
    if (cliUpdate_.working() || setup_.running() || connectors_.settingUp())
        return;
    updateTask();
}

QCoro::Task<void> OnboardingModel::updateTask() {
    QPointer<OnboardingModel> self(this);
    auto updating = cliUpdate_.run();
    if (!co_await updating || !self)
        co_return;
    // The new CLI may offer other agents and connectors.
    catalog_.clear();
    connectors_.forgetCatalogSupport();
    agents_.forget();
    setup_.startOver();
    reloadHarnesses();
}

void OnboardingModel::toggle(const QString& id) {
    if (setup_.running() || setup_.state().is(SetupCase::done) || connectors_.settingUp())
        return;
    agents_.toggle(id);
    if (setup_.state().is(SetupCase::failed)) {
        setup_.startOver();
        setup_.hideProgress();
    }
}

bool OnboardingModel::needsKeyChoice() const {
    return agents_.offersSavedKey(agents_.plan()) && setup_.state().is(SetupCase::idle);
}

void OnboardingModel::continueWithKeys() {
    agents_.setAskingKey(false);
    setUp(true);
}

QString OnboardingModel::setupTitle() const {
    return agents_.setupTitle(
        connectors_.skipped() || !connectors_.available() ? QStringList() : connectorTargets());
}

void OnboardingModel::setUp(bool askedKey) {
    if (cliUpdate_.working() || setup_.running() || connectors_.settingUp())
        return;
    const PolicySnapshot policy = PolicyAccess::read();
    const std::optional<QString> expected = agents_.expectedBaseURL(policy);
    if (!expected) {
        setup_.fail(PolicyDenied::description());
        return;
    }
    QPointer<OnboardingModel> self(this);
    if (connectors_.checking()) {
        afterConnectorCheck([self, askedKey] {
            if (self)
                self->setUp(askedKey);
        });
        return;
    }
    const HarnessSetupPlan plan(agents_.harnesses(), agents_.selected(),
                                agents_.foreignHarnesses(*expected));
    if (connectorAuthorizationNeeded()) {
        signIn_.signIn();
        return;
    }
    const QStringList targets =
        connectors_.skipped() || connectors_.state() != ConnectorState::authorized
            ? QStringList()
            : connectorTargets();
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

    connectors_.setNote(std::nullopt);
    setup_.start(policy, *expected, plan, targets,
                 agents_.offersSavedKey(plan) ? agents_.keyChoice()
                                              : HarnessSetup::KeyChoice::createNew());
}

QCoro::Task<void> OnboardingModel::setUpAfterKeys(bool askedKey) {
    QPointer<OnboardingModel> self(this);
    if (keys_.loading()) {
        auto listed = qCoro(&keys_, &OnboardingKeys::listed);
        co_await listed;
    }
    if (self)
        setUp(askedKey);
}

QCoro::Task<OnboardingSetup::ConnectorsDone>
OnboardingModel::enableConnectors(QStringList targets, HarnessSetup::Run run) {
    QPointer<OnboardingModel> self(this);
    connectors_.setSettingUp(true);
    auto enabling = ConnectorSetup::applyRetryingOnce(targets, std::move(run));
    const ConnectorSetup::States states = co_await enabling;
    OnboardingSetup::ConnectorsDone done;
    if (!self)
        co_return done;
    connectors_.merge(states);

    QStringList failedNames;
    int failed = 0;
    bool approval = false, newerCLI = false;
    for (const QString& id : targets) {
        const auto state = states.find(id);
        if (state == states.end())
            continue;
        const QString outcome = connectorOutcome(state->second);
        record(QStringLiteral("connector_change"),
               {{QStringLiteral("action"), "enable_harness"},
                {QStringLiteral("harness"), id},
                {QStringLiteral("outcome"), outcome}},
               outcome == QLatin1String("ok")       ? TelemetryLevel::info
               : outcome == QLatin1String("failed") ? TelemetryLevel::error
                                                    : TelemetryLevel::warn);
        approval = approval || state->second == ConnectorState::authorizationRequired;
        newerCLI = newerCLI || state->second == ConnectorState::cliRequired;
        if (state->second == ConnectorState::failed) {
            ++failed;
            QString name = id;
            for (const Harness& row : agents_.harnesses())
                if (row.harness == id) {
                    name = row.name;
                    break;
                }
            failedNames.append(name);
        }
    }
    for (const auto& [id, state] : states)
        if (state == ConnectorState::configured && id != ClaudeDesktop::harness)
            done.configured.insert(id);

    if (approval) {
        connectors_.setState(ConnectorState::authorizationRequired);
        done.message =
            QStringLiteral("Connectors need your approval. Try again to approve them in your "
                           "browser.");
    } else if (newerCLI) {
        connectors_.noteCLIRequired();
        done.message = QStringLiteral("This CLI can't set up connectors. Update it to add them.");
    } else if (failed > 0 && failed == int(targets.size())) {
        done.message = QStringLiteral("Connectors couldn't be set up for ") +
                       joinedNames(failedNames) + QStringLiteral(". Try again.");
    } else if (failed > 0) {
        connectors_.setNote(QStringLiteral("Connectors couldn't be set up for ") +
                            joinedNames(failedNames) + QStringLiteral("."));
    }
    connectors_.setSettingUp(false);
    co_return done;
}

void OnboardingModel::setUpWithoutConnectors() {
    connectors_.skip();
    signIn_.clearError();
    if (setup_.state().is(SetupCase::failed))
        setup_.reset();
    setUp(false);
}

void OnboardingModel::continueWithoutConnectors() {
    connectors_.skip();
    signIn_.clearError();
    signIn_.continueAsAccount();
}

void OnboardingModel::finishProgress() {
    if (setup_.state().is(SetupCase::done) && !hasDoneNote())
        leaveAgents();
    setup_.hideProgress();
}

// ---- What the agent step leaves behind, and leaving it

bool OnboardingModel::hasDoneNote() const {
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
    if (setup_.state().is(SetupCase::failed))
        return;
    if (!connectors_.note() && setup_.restartAgents().isEmpty())
        leaveAgents();
}

void OnboardingModel::leaveAgents() {
    setup_.enableBackgroundAgentIfRequested();
    const bool skipConnectors =
        connectors_.skipped() || catalog_.load().is(OnboardingCatalog::Case::unavailable);
    go(skipConnectors ? Step::menuBar : Step::connectors);
}

// ---- Shutdown and the finish

void OnboardingModel::shutdown() {
    context_.stop();
    catalog_.stop();
    restarts_.stop();
    signIn_.stop();
}

void OnboardingModel::finish(bool addMenuBar) {
    if (!finish_.start(addMenuBar))
        return;
    if (onFinish)
        onFinish(addMenuBar);
}

OnboardingServices::LoginOutcome OnboardingModel::enableLoginItem() {
    if (!context_.services.enableLoginItem)
        throw std::runtime_error("The login item is not available in this build.");
    return context_.services.enableLoginItem();
}

void OnboardingModel::openLoginSettings() {
    if (context_.services.openLoginSettings)
        context_.services.openLoginSettings();
}

LogoSpinner* OnboardingModel::logo() const {
    if (!logo_)
        logo_ = std::make_unique<LogoSpinner>(intro_.reduceMotion());
    return logo_.get();
}

// ---- Connectors and their catalog

void OnboardingModel::afterConnectorCheck(std::function<void()> action) {
    const auto shown = [this] {
        return step_ == Step::intro ? Step::signIn : step_;
    };
    connectors_.afterCheck([this, shown, asked = shown(), action = std::move(action)] {
        if (shown() == asked)
            action();
    });
}

QStringList OnboardingModel::connectorTargets() const {
    return connectors_.targets(agents_.harnesses(), agents_.selected());
}

bool OnboardingModel::connectorAuthorizationNeeded() const {
    return connectors_.authorizationNeeded(agents_.selected());
}

void OnboardingModel::leaveConnectors() {
    if (connectorsOnly_)
        closeWindow();
    else
        go(Step::menuBar);
}
