/*
 * Reads from the CLI what it can do with connectors and then their status, and answers the
 * questions other steps ask of that. refreshConnectors fills the availability, the agent ids and
 * the states, and raises checkingConnectors_ for as long as it runs. afterConnectorCheck polls
 * that flag and then runs its action if the step is still the one it was asked on. openCatalog and
 * leaveConnectors lead into the catalog step and out of it.
 */
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/ConnectorCapabilities.h"
#include "cli/ConnectorStatus.h"
#include "cli/Wire.h"
#include "onboarding/DecodedReply.h"
#include "onboarding/OnboardingModel.h"

#include <QPointer>

// What the CLI can do with connectors, whether the account approved them and which agents have
// them; actions that depend on the answer wait for a running check.

namespace {

constexpr std::chrono::milliseconds checkPoll{100};

} // namespace

QCoro::Task<void> OnboardingModel::refreshConnectors() {
    QPointer<OnboardingModel> self(this);
    publish(Field::checkingConnectors, checkingConnectors_, true);
    // Resets everything to no connectors at all. Both lambdas use this directly, so they are
    // called only after self has been tested.
    const auto lacking = [this] {
        connectorsAvailable_ = false;
        connectorHarnesses_.clear();
        publish(Field::connectorStates, connectorStates_, ConnectorSetup::States{});
        publish(Field::connectorState, connectorState_, ConnectorState::cliRequired);
    };
    // An outdated CLI lacks connectors; any other failure leaves what is known and reads as
    // failed.
    const auto failed = [this, &lacking](const std::exception_ptr& error) {
        const auto cli = cliErrorOf(error);
        if (cli && cli->kind() == CLIError::Kind::outdated) {
            lacking();
        } else {
            // Availability and the agent ids are kept here, unlike in lacking; only the states are
            // emptied.
            publish(Field::connectorStates, connectorStates_, ConnectorSetup::States{});
            publish(Field::connectorState, connectorState_, ConnectorState::failed);
        }
        publish(Field::checkingConnectors, checkingConnectors_, false);
    };

    // Capabilities come first: the status is read only from a CLI that supports connectors, and
    // its registrations are matched against the ids found here.
    auto reading =
        DecodedReply<ConnectorCapabilities>::of(read(Command::connectorCapabilities, 20));
    const auto capabilities = co_await reading;
    if (!self)
        co_return;
    if (capabilities.error) {
        failed(capabilities.error);
        co_return;
    }
    if (!capabilities.value->supported()) {
        // A plain false, as opposed to no answer yet, is what makes loadCatalog settle without
        // asking the CLI.
        catalogSupported_ = false;
        lacking();
        publish(Field::checkingConnectors, checkingConnectors_, false);
        co_return;
    }
    connectorsAvailable_ = true;
    catalogSupported_ = capabilities.value->catalog();
    // Cleared first so that ids from an earlier check do not linger. Only ids on both lists are
    // kept: with a and b reported and a and c supported, just a remains.
    connectorHarnesses_.clear();
    for (const QString& id : capabilities.value->harnesses)
        if (ConnectorSetup::supportedHarnesses().count(id))
            connectorHarnesses_.insert(id);

    auto statusRead = DecodedReply<ConnectorStatus>::of(read(Command::connectorStatus, 20));
    const auto status = co_await statusRead;
    if (!self)
        co_return;
    if (status.error) {
        failed(status.error);
        co_return;
    }
    publish(Field::connectorState, connectorState_, ConnectorSetup::authorization(*status.value));
    ConnectorSetup::States states =
        ConnectorSetup::registrations(*status.value, connectorHarnesses_);
    // emplace leaves existing entries alone. With a listed as configured and b not listed, a stays
    // configured and b becomes failed.
    for (const QString& id : connectorHarnesses_)
        states.emplace(id, ConnectorState::failed); // not listed: failed
    publish(Field::connectorStates, connectorStates_, std::move(states));
    // Lowered last, because waiting actions start once it is false and must find the final states.
    publish(Field::checkingConnectors, checkingConnectors_, false);
}

void OnboardingModel::afterConnectorCheck(std::function<void()> action) {
    publish(Field::waitingForConnectorCheck, waitingForConnectorCheck_, true);
    // The intro is counted as the sign-in step it hands over to, so an action asked for during the
    // intro still runs when sign-in is on show.
    const Step asked = step_ == Step::intro ? Step::signIn : step_;
    waitForConnectorCheck(std::move(action), asked);
}

// Looks at the check every 100 ms. If no check is running the action runs before
// afterConnectorCheck returns, as the task only pauses inside the loop.
QCoro::Task<void> OnboardingModel::waitForConnectorCheck(std::function<void()> action, Step asked) {
    QPointer<OnboardingModel> self(this);
    while (self && !context_.stopped && checkingConnectors_) {
        auto polling = sleep(checkPoll);
        co_await polling;
    }
    // Lowering the flag elsewhere calls the action off. One flag serves all waits, so the first to
    // wake lowers it and another one ends here without acting.
    if (!self || !waitingForConnectorCheck_)
        co_return;
    // Lowered before the action runs, which may ask for a wait of its own and raise it again.
    publish(Field::waitingForConnectorCheck, waitingForConnectorCheck_, false);
    const Step current = step_ == Step::intro ? Step::signIn : step_;
    if (current == asked)
        action();
}

QStringList OnboardingModel::connectorTargets() const {
    return ConnectorSetup::targets(agents_.harnesses(), agents_.selected(), connectorStates_);
}

// No value means the question does not apply: connectors are unavailable, skipped, or not offered
// for this agent. False means they apply but are not configured, which includes an id without a
// state.
std::optional<bool> OnboardingModel::connectorsConfigured(const QString& id) const {
    if (!connectorsAvailable_ || connectorsSkipped_ || !connectorHarnesses_.count(id))
        return std::nullopt;
    const auto state = connectorStates_.find(id);
    return state != connectorStates_.end() && state->second == ConnectorState::configured;
}

bool OnboardingModel::connectorAuthorizationNeeded() const {
    if (!connectorsAvailable_ || connectorsSkipped_ ||
        connectorState_ != ConnectorState::authorizationRequired)
        return false;
    // One selected agent that can take connectors is enough; if none can, authorization would
    // serve nothing and is not asked for.
    for (const QString& id : agents_.selected())
        if (connectorHarnesses_.count(id))
            return true;
    return false;
}

void OnboardingModel::openCatalog() {
    publish(Field::catalogNotice, catalogNotice_, std::nullopt);
    // A loaded catalog is refreshed quietly so its tiles stay up, while an idle or failed one
    // shows the loading state. An unavailable one is skipped over at once.
    switch (catalogLoad_.which) {
    case CatalogCase::loading:
        return;
    case CatalogCase::loaded:
        loadCatalog(true);
        return;
    case CatalogCase::unavailable:
        if (connectorsOnly_)
            closeWindow();
        else
            go(Step::menuBar);
        return;
    case CatalogCase::idle:
    case CatalogCase::failed:
        loadCatalog(false);
        return;
    }
}

void OnboardingModel::leaveConnectors() {
    if (connectorsOnly_)
        closeWindow();
    else
        go(Step::menuBar);
}
