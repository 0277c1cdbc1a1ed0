#include "cli/BackgroundAgentPreset.h"
#include "cli/CLIError.h"
#include "cli/CLIRun.h"
#include "cli/CLIWorker.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "onboarding/OnboardingModel.h"
#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"
#include "sessions/DesktopApps.h"
#include "sessions/LaunchFiles.h"
#include "sessions/SettingsChanges.h"
#include "usage/HistoryRange.h"

#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <qcorosignal.h>

// The setup sequence: the desktop apps that host changed agents are quit, the plan is applied
// with the chosen keys, the result is checked against a fresh agent list, connectors are enabled,
// the apps reopened, and the change recorded so that older sessions are offered a restart. Every
// CLI run of one setup expects the policy snapshot taken when it started.

struct OnboardingModel::Run {
    PolicySnapshot policy;
    QString expected;
    HarnessSetupPlan plan;
    QStringList targets;
    HarnessSetup::KeyChoice keys;
    QDateTime started;
    std::optional<ResolvedCLI> cli;
    Environment environment;
    std::map<QString, QString> before;
    QStringList quit;
    std::optional<QString> message;
    bool confirmed = false;
    std::set<QString> configured; // agents whose connectors are now set up (not the desktop app)
};

namespace {

const QString desktopApp = QStringLiteral("Claude");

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

// ---- The agent step across its parts

void OnboardingModel::reloadHarnesses() {
    if (setup_.is(SetupCase::running))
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
    if (cliUpdate_.working() || setup_.is(SetupCase::running) || connectors_.settingUp())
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
    publish(Field::setup, setup_, Setup{});
    publish(Field::results, results_, std::map<QString, bool>{});
    reloadHarnesses();
}

void OnboardingModel::toggle(const QString& id) {
    if (setup_.is(SetupCase::running) || setup_.is(SetupCase::done) || connectors_.settingUp())
        return;
    agents_.toggle(id);
    if (setup_.is(SetupCase::failed)) {
        publish(Field::setup, setup_, Setup{});
        publish(Field::results, results_, std::map<QString, bool>{});
        publish(Field::showProgress, showProgress_, false);
    }
}

bool OnboardingModel::needsKeyChoice() const {
    return agents_.offersSavedKey(agents_.plan()) && setup_.is(SetupCase::idle);
}

void OnboardingModel::continueWithKeys() {
    agents_.setAskingKey(false);
    setUp(true);
}

QString OnboardingModel::setupTitle() const {
    return agents_.setupTitle(
        connectors_.skipped() || !connectors_.available() ? QStringList() : connectorTargets());
}

// ---- The setup sequence

void OnboardingModel::setUp(bool askedKey) {
    if (cliUpdate_.working() || setup_.is(SetupCase::running) || connectors_.settingUp())
        return;
    const PolicySnapshot policy = PolicyAccess::read();
    const std::optional<QString> expected = agents_.expectedBaseURL(policy);
    if (!expected) {
        publish(Field::setup, setup_, Setup{SetupCase::failed, PolicyDenied::description()});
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

    auto run = std::make_shared<Run>();
    run->policy = policy;
    run->expected = *expected;
    run->plan = plan;
    run->targets = targets;
    run->keys =
        agents_.offersSavedKey(plan) ? agents_.keyChoice() : HarnessSetup::KeyChoice::createNew();
    publish(Field::setup, setup_, Setup{SetupCase::running, {}});
    connectors_.setNote(std::nullopt);
    publish(Field::restartAgents, restartAgents_, QStringList{});
    restarts_.clear();
    publish(Field::results, results_, std::map<QString, bool>{});
    publish(Field::finished, finished_, std::set<QString>{});
    progressDisconnects_ = std::set<QString>(plan.disconnects.begin(), plan.disconnects.end());
    QStringList ids;
    for (const Harness& row : agents_.detected())
        if (plan.connects.contains(row.harness) || plan.disconnects.contains(row.harness))
            ids.append(row.harness);
    publish(Field::progressIDs, progressIDs_, ids);
    agents_.setAskingKey(false);
    setupTask(run);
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

QCoro::Task<void> OnboardingModel::setupTask(std::shared_ptr<Run> run) {
    QPointer<OnboardingModel> self(this);
    run->started = now();
    if (run->policy.policy) {
        auto checking = managedAccountCheck(run);
        const bool allowed = co_await checking;
        if (!self || !allowed)
            co_return;
    }

    QStringList touched = run->plan.connects + run->plan.disconnects;
    for (const QString& id : run->targets)
        if (!touched.contains(id))
            touched.append(id);
    run->environment = environment();
    try {
        auto locating = locate(false);
        run->cli = co_await locating;
        run->environment = run->cli->harnessEnvironment();
    } catch (...) {
    }
    if (!self)
        co_return;
    const Environment environment = run->environment;
    const QString homeFolder = home();
    auto fingerprinting = Blocking::run([touched, environment, homeFolder] {
        return LaunchFiles::fingerprints(touched, environment, homeFolder);
    });
    run->before = co_await fingerprinting;
    if (!self)
        co_return;

    const QStringList apps =
        DesktopHosts::toQuit(run->plan.connects, run->plan.disconnects, run->targets);
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
    } catch (...) {
        publish(Field::setup, setup_, Setup{SetupCase::failed, PolicyDenied::description()});
        co_return;
    }
    auto quitting = quitting_.quit(apps);
    const std::optional<QStringList> quit = co_await quitting;
    if (!self)
        co_return;
    if (!quit) {
        publish(Field::setup, setup_, Setup{});
        co_return;
    }
    run->quit = *quit;
    publish(Field::showProgress, showProgress_, !run->plan.isEmpty());

    HarnessSetup::Options options;
    options.environment = run->environment;
    options.progress = [self](const QStringList& done) {
        if (!self)
            return;
        std::set<QString> all = self->finished_;
        all.insert(done.begin(), done.end());
        self->publish(Field::finished, self->finished_, std::move(all));
    };
    options.run = setupOperation(run, false);
    options.cleanup = cleanupRun(run);
    options.wait = [self](double seconds) -> QCoro::Task<bool> {
        return [](QPointer<OnboardingModel> model, double wait) -> QCoro::Task<bool> {
            if (!model)
                co_return false;
            auto sleeping = model->sleep(std::chrono::milliseconds(qint64(wait * 1000)));
            co_await sleeping;
            co_return model && !model->context_.stopped;
        }(self, seconds);
    };
    std::exception_ptr changeError;
    try {
        auto applying = HarnessSetup::apply(run->plan, run->keys, options);
        co_await applying;
    } catch (...) {
        changeError = std::current_exception();
    }
    if (!self)
        co_return;
    if (changeError) {
        const auto cli = cliErrorOf(changeError);
        if (cli && cli->kind() == CLIError::Kind::outdated) {
            auto reopening = quitting_.reopen(run->quit);
            co_await reopening;
            if (self)
                sendToUpdate();
            co_return;
        }
        run->message = CLIError::describe(changeError);
    }

    std::optional<QByteArray> listed;
    std::exception_ptr confirmError;
    try {
        auto listing = setupRun(run, Command::configureList, 55);
        listed = co_await listing;
    } catch (...) {
        confirmError = std::current_exception();
    }
    if (!self)
        co_return;
    if (const auto cli = cliErrorOf(confirmError); cli && cli->kind() == CLIError::Kind::outdated) {
        auto reopening = quitting_.reopen(run->quit);
        co_await reopening;
        if (self)
            sendToUpdate();
        co_return;
    }
    if (listed) {
        try {
            auto rows = Wire::decode<std::vector<Harness>>(listed->toStdString());
            agents_.replace(ClaudeDesktop::inject(std::move(rows), run->environment));
            run->confirmed = true;
        } catch (...) {
        }
        if (!run->plan.connects.isEmpty()) {
            // New keys then count as the account's.
            auto keys = keys_.load(run->policy);
            co_await keys;
            if (!self)
                co_return;
        }
    }
    bool allowed = true;
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
    } catch (...) {
        allowed = false;
    }
    if (!allowed) {
        auto reopening = quitting_.reopen(run->quit);
        co_await reopening;
        if (self)
            publish(Field::setup, setup_, Setup{SetupCase::failed, PolicyDenied::description()});
        co_return;
    }

    std::set<QString> moves = pendingMoves_;
    moves.insert(run->plan.reconnect.begin(), run->plan.reconnect.end());
    publish(Field::pendingMoves, pendingMoves_, agents_.unconfirmedMoves(moves, run->expected));
    publish(Field::results, results_, run->plan.results(agents_.harnesses(), pendingMoves_));
    bool allTook = true;
    for (const auto& [id, took] : results_)
        allTook = allTook && took;
    if (!run->message && !allTook)
        run->message = QStringLiteral(
            "Some agents didn't change. Try again, or change them later from the menu bar.");

    if (!run->targets.isEmpty()) {
        auto enabling = connectorStep(run);
        co_await enabling;
        if (!self)
            co_return;
    }
    auto reopening = quitting_.reopen(run->quit);
    const QStringList stayedShut = co_await reopening;
    if (!self)
        co_return;
    if (!stayedShut.isEmpty())
        publish(Field::restartAgents, restartAgents_, restartAgents_ + stayedShut);

    auto recording = recordChanges(run);
    co_await recording;
    if (self)
        endSetup(run);
}

QCoro::Task<bool> OnboardingModel::managedAccountCheck(std::shared_ptr<Run> run) {
    QPointer<OnboardingModel> self(this);
    try {
        auto reading = setupRun(run, Command::accountStatus, 55);
        const QByteArray output = co_await reading;
        const auto status = Wire::decode<AccountStatus>(output.toStdString());
        const auto expected = run->policy.policy->value(QStringLiteral("UIBaseURL"));
        if (!status.authenticated || !status.origin || !expected ||
            CorvaneTarget::normalized(*status.origin) != CorvaneTarget::normalized(*expected))
            throw PolicyDenied();
        auto usage = setupRun(run, Command::usage(HistoryRange::today().usageArguments(now())), 30);
        co_await usage;
        PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
        co_return true;
    } catch (...) {
        if (self)
            publish(Field::setup, setup_,
                    Setup{SetupCase::failed, CLIError::describe(std::current_exception())});
        co_return false;
    }
}

QCoro::Task<QByteArray> OnboardingModel::setupRun(std::shared_ptr<Run> run, QStringList arguments,
                                                  double timeout, Environment environment) {
    PolicyAccess::require(PolicyAccess::Operation::configure(), run->policy);
    auto running = this->run(std::move(arguments), timeout, false, std::move(environment),
                             std::make_shared<CLIWorker>(), run->policy);
    co_return co_await running;
}

// Every command is gated against the setup's snapshot. A key the change creates is noted by
// its last four; enabling the desktop app's connectors first quits the app if it runs again.
HarnessSetup::Run OnboardingModel::setupOperation(std::shared_ptr<Run> run, bool connectors) {
    QPointer<OnboardingModel> self(this);
    return [self, run, connectors](QStringList arguments,
                                   Environment environment) -> QCoro::Task<QByteArray> {
        return [](QPointer<OnboardingModel> model, std::shared_ptr<Run> setup, bool connectors,
                  QStringList words, Environment extra) -> QCoro::Task<QByteArray> {
            if (!model)
                throw CLIError::cancelled();
            PolicyAccess::require(PolicyAccess::Operation::configure(), setup->policy);
            if (connectors && words == Command::enableConnector(ClaudeDesktop::harness) &&
                model->context_.services.desktopApps->isRunning(desktopApp)) {
                auto quitting = model->quitting_.quit({desktopApp});
                co_await quitting;
                if (!model)
                    throw CLIError::cancelled();
            }
            const bool creates =
                !connectors && words.mid(0, 2) == Command::createKey(QString()).mid(0, 2);
            auto running = model->setupRun(setup, words, connectors ? 60 : 180, std::move(extra));
            const QByteArray output = co_await running;
            if (creates && model)
                model->keys_.noteMade(output);
            co_return output;
        }(self, run, connectors, std::move(arguments), std::move(environment));
    };
}

// Locking a key that no agent took must not stop with the model: it runs on the CLI the setup
// located, under the setup's policy, on a worker that shutdown does not cancel.
HarnessSetup::Run OnboardingModel::cleanupRun(std::shared_ptr<Run> run) {
    return [run](QStringList arguments, Environment environment) -> QCoro::Task<QByteArray> {
        return [](std::shared_ptr<Run> setup, QStringList words,
                  Environment extra) -> QCoro::Task<QByteArray> {
            if (!setup->cli)
                throw CLIError::missing();
            CLIRun::Options options;
            options.timeout = std::chrono::seconds(60);
            options.environment = std::move(extra);
            options.expected = setup->policy;
            auto running = CLIRun::run(CLIRun::located(*setup->cli), std::move(words),
                                       std::make_shared<CLIWorker>(), std::move(options));
            const QByteArray output = co_await running;
            co_return output;
        }(run, std::move(arguments), std::move(environment));
    };
}

QCoro::Task<void> OnboardingModel::connectorStep(std::shared_ptr<Run> run) {
    QPointer<OnboardingModel> self(this);
    connectors_.setSettingUp(true);
    auto enabling = ConnectorSetup::applyRetryingOnce(run->targets, setupOperation(run, true));
    const ConnectorSetup::States states = co_await enabling;
    if (!self)
        co_return;
    connectors_.merge(states);

    QStringList failedNames;
    int failed = 0;
    bool approval = false, newerCLI = false;
    for (const QString& id : run->targets) {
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
            run->configured.insert(id);

    if (approval) {
        connectors_.setState(ConnectorState::authorizationRequired);
        run->message =
            QStringLiteral("Connectors need your approval. Try again to approve them in your "
                           "browser.");
    } else if (newerCLI) {
        connectors_.noteCLIRequired();
        run->message = QStringLiteral("This CLI can't set up connectors. Update it to add them.");
    } else if (failed > 0 && failed == int(run->targets.size())) {
        run->message = QStringLiteral("Connectors couldn't be set up for ") +
                       joinedNames(failedNames) + QStringLiteral(". Try again.");
    } else if (failed > 0) {
        connectors_.setNote(QStringLiteral("Connectors couldn't be set up for ") +
                            joinedNames(failedNames) + QStringLiteral("."));
    }
    connectors_.setSettingUp(false);
}

QCoro::Task<void> OnboardingModel::recordChanges(std::shared_ptr<Run> run) {
    QPointer<OnboardingModel> self(this);
    const std::set<QString> written = HarnessSetupPlan::written(
        run->confirmed ? std::optional<std::map<QString, bool>>(results_) : std::nullopt,
        finished_);
    std::map<QString, SettingsChange> changes;
    for (const QString& id : written) {
        if (run->plan.connects.contains(id))
            changes[id] = SettingsChange::of(SettingsChange::Kind::setUp);
        else if (run->plan.disconnects.contains(id))
            changes[id] = SettingsChange::of(SettingsChange::Kind::turnedOff);
    }
    for (const QString& id : run->configured)
        changes[id] = SettingsChange::of(run->plan.connects.contains(id)
                                             ? SettingsChange::Kind::setUpWithConnectors
                                             : SettingsChange::Kind::connectorsAdded);
    if (changes.empty())
        co_return;

    auto environmentTask = context_.agentEnvironment();
    Environment agents = co_await environmentTask;
    if (!self)
        co_return;
    const QString homeFolder = home();
    const QString ledger = context_.services.ledgerDirectory;
    SettingsChanges::record(changes, run->started, agents, run->before, homeFolder, ledger);
    auto offering = restarts_.offer(std::move(agents), !run->message);
    co_await offering;
}

void OnboardingModel::endSetup(std::shared_ptr<Run> run) {
    if (!run->quit.isEmpty() && onSignedIn)
        onSignedIn();
    if (run->message) {
        publish(Field::setup, setup_, Setup{SetupCase::failed, *run->message});
        return;
    }
    publish(Field::setup, setup_, Setup{SetupCase::done, {}});
    if (run->plan.isEmpty() && !hasDoneNote())
        leaveAgents();
}

void OnboardingModel::sendToUpdate() {
    publish(Field::setup, setup_, Setup{});
    cliUpdate_.setOutdated(true);
    publish(Field::showProgress, showProgress_, false);
    agents_.setAskingKey(false);
}

void OnboardingModel::setUpWithoutConnectors() {
    connectors_.skip();
    signIn_.clearError();
    if (setup_.is(SetupCase::failed))
        publish(Field::setup, setup_, Setup{});
    setUp(false);
}

void OnboardingModel::continueWithoutConnectors() {
    connectors_.skip();
    signIn_.clearError();
    signIn_.continueAsAccount();
}

void OnboardingModel::finishProgress() {
    if (setup_.is(SetupCase::done) && !hasDoneNote())
        leaveAgents();
    publish(Field::showProgress, showProgress_, false);
}

void OnboardingModel::enableBackgroundAgentIfRequested() {
    if (backgroundAgentRequested_)
        return;
    if (!BackgroundAgentPreset::enabledNow())
        return;
    const std::vector<Harness>& rows = agents_.harnesses();
    const bool anyConnected =
        std::any_of(rows.begin(), rows.end(), [](const Harness& row) { return row.connected; });
    if (!anyConnected)
        return;
    backgroundAgentRequested_ = true;
    if (!context_.services.enableBackgroundAgent)
        return;
    QPointer<OnboardingModel> self(this);
    context_.services.enableBackgroundAgent([self]() -> QCoro::Task<ResolvedCLI> {
        return [](QPointer<OnboardingModel> model) -> QCoro::Task<ResolvedCLI> {
            if (!model)
                throw CLIError::cancelled();
            auto locating = model->locate(false);
            co_return co_await locating;
        }(self);
    });
}

// ---- What the agent step leaves behind, and leaving it

bool OnboardingModel::hasDoneNote() const {
    return connectors_.note() || !restartAgents_.isEmpty() || !restarts_.sessions().empty();
}

std::optional<QString> OnboardingModel::doneNote() const {
    QStringList sentences;
    if (connectors_.note())
        sentences.append(*connectors_.note());
    if (!restartAgents_.isEmpty())
        sentences.append(QStringLiteral("Restart ") +
                         QLocale().createSeparatedList(restartAgents_) +
                         QStringLiteral(" to finish."));
    const std::vector<AgentSession>& sessions = restarts_.sessions();
    if (!restarts_.showing() && !sessions.empty()) {
        if (sessions.size() == 1)
            sentences.append(QStringLiteral("A session started before the change still has the "
                                            "old settings. Restart it from the menu bar."));
        else
            sentences.append(QString::number(sessions.size()) +
                             QStringLiteral(" sessions started before the change still have the "
                                            "old settings. Restart them from the menu bar."));
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

void OnboardingModel::afterRestarts() {
    if (setup_.is(SetupCase::failed))
        return;
    if (!connectors_.note() && restartAgents_.isEmpty())
        leaveAgents();
}

void OnboardingModel::leaveAgents() {
    enableBackgroundAgentIfRequested();
    const bool skipConnectors =
        connectors_.skipped() || catalog_.load().is(OnboardingCatalog::Case::unavailable);
    go(skipConnectors ? Step::menuBar : Step::connectors);
}
