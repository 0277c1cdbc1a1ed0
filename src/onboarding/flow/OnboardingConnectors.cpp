/*
 * Asks the CLI what it supports, then what the account approved, and lets a setup write its own
 * results over that picture. refresh() fills available_, harnesses_, state_ and states_, from
 * which configured(), targets() and authorizationNeeded() answer. The flag checking_ links the
 * parts: beginCheck() or refresh() raises it, refresh() lowers it, and waitForCheck() polls it
 * before running a deferred action. The coroutines hold a QPointer to the object and test it after
 * an await, since the object can be destroyed while they are suspended.
 */
#include "onboarding/flow/OnboardingConnectors.h"

#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/ConnectorCapabilities.h"
#include "cli/ConnectorStatus.h"
#include "onboarding/DecodedReply.h"
#include "setup/HarnessSetup.h"

#include <QLocale>
#include <QPointer>

namespace {

// A check that ends 250 ms into a wait is noticed at about 300 ms.
constexpr std::chrono::milliseconds checkPoll{100};

// setUp() compares the returned text with "ok" and "failed" to pick the telemetry level, so both
// places must change together. A state without a case of its own counts as failed.
QString outcomeName(ConnectorState state) {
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

OnboardingConnectors::OnboardingConnectors(OnboardingContext& context, QObject* parent)
    : QObject(parent), context_(context) {
    // Here checking_ is still false, so afterCheck() has nothing to wait for until beginCheck() or
    // refresh() raises it.
    state_ = ConnectorState::checking;
}

// A path that ends with the object alive must lower checking_, or an action waiting in
// waitForCheck() keeps polling.
QCoro::Task<void> OnboardingConnectors::refresh() {
    QPointer<OnboardingConnectors> self(this);
    publish(*this, Field::checking, checking_, true);
    const auto lacking = [this] {
        available_ = false;
        harnesses_.clear();
        publish(*this, Field::states, states_, ConnectorSetup::States{});
        publish(*this, Field::state, state_, ConnectorState::cliRequired);
    };
    // An outdated CLI lacks connectors; any other failure leaves what is known and reads as
    // failed.
    const auto failed = [this, &lacking](const std::exception_ptr& error) {
        // After any other error available_ and harnesses_ stay while states_ is emptied, so
        // configured() can answer false for a known agent rather than give no answer.
        const auto cli = HarnessSetup::cliError(error);
        if (cli && cli->kind() == CLIError::Kind::outdated) {
            lacking();
        } else {
            publish(*this, Field::states, states_, ConnectorSetup::States{});
            publish(*this, Field::state, state_, ConnectorState::failed);
        }
        publish(*this, Field::checking, checking_, false);
    };

    auto reading =
        DecodedReply<ConnectorCapabilities>::of(context_.read(Command::connectorCapabilities, 20));
    const auto capabilities = co_await reading;
    if (!self)
        co_return;
    if (capabilities.error) {
        failed(capabilities.error);
        co_return;
    }
    if (!capabilities.value->supported()) {
        // A definite no, unlike the empty value, which means that no check has answered.
        catalogSupported_ = false;
        lacking();
        publish(*this, Field::checking, checking_, false);
        co_return;
    }
    available_ = true;
    catalogSupported_ = capabilities.value->catalog();
    // Rebuilt only once a reply is in, so a failed read keeps the earlier set. Ids the app does
    // not support are dropped: a reply of a and b, with only a supported, leaves a.
    harnesses_.clear();
    for (const QString& id : capabilities.value->harnesses)
        if (ConnectorSetup::supportedHarnesses().count(id))
            harnesses_.insert(id);

    auto statusRead =
        DecodedReply<ConnectorStatus>::of(context_.read(Command::connectorStatus, 20));
    const auto status = co_await statusRead;
    if (!self)
        co_return;
    if (status.error) {
        failed(status.error);
        co_return;
    }
    publish(*this, Field::state, state_, ConnectorSetup::authorization(*status.value));
    ConnectorSetup::States states = ConnectorSetup::registrations(*status.value, harnesses_);
    // emplace() does not overwrite, so a state the CLI reported stands. With agents a and b and a
    // report for a alone, only b becomes failed.
    for (const QString& id : harnesses_)
        states.emplace(id, ConnectorState::failed); // not listed: failed
    publish(*this, Field::states, states_, std::move(states));
    publish(*this, Field::checking, checking_, false);
}

void OnboardingConnectors::afterCheck(std::function<void()> action) {
    // Raised before the call because the coroutine runs at once up to its first suspension: with
    // no check running, it reads the flag, and may run the action, before this method returns.
    publish(*this, Field::waitingForCheck, waitingForCheck_, true);
    waitForCheck(std::move(action), shownStep());
}

Onboarding::Step OnboardingConnectors::shownStep() const {
    return context_.step == Onboarding::Step::intro ? Onboarding::Step::signIn : context_.step;
}

QCoro::Task<void> OnboardingConnectors::waitForCheck(std::function<void()> action,
                                                     Onboarding::Step asked) {
    QPointer<OnboardingConnectors> self(this);
    while (self && !context_.stopped && checking_) {
        auto polling = context_.sleep(checkPoll);
        co_await polling;
    }
    // stopWaiting() and reset() cancel by lowering the flag, which is noticed here once the
    // polling ends.
    if (!self || !waitingForCheck_)
        co_return;
    // Lowered before the action, which may itself call afterCheck(). If the step has changed, the
    // wait still ends but the action is dropped.
    publish(*this, Field::waitingForCheck, waitingForCheck_, false);
    if (shownStep() == asked)
        action();
}

void OnboardingConnectors::stopWaiting() {
    publish(*this, Field::waitingForCheck, waitingForCheck_, false);
}

QStringList OnboardingConnectors::targets(const std::vector<Harness>& harnesses,
                                          const std::set<QString>& selected) const {
    return ConnectorSetup::targets(harnesses, selected, states_);
}

std::optional<bool> OnboardingConnectors::configured(const QString& id) const {
    // No answer means connectors do not apply; false means they apply but are not known to be set
    // up.
    if (!available_ || skipped_ || !harnesses_.count(id))
        return std::nullopt;
    const auto state = states_.find(id);
    return state != states_.end() && state->second == ConnectorState::configured;
}

bool OnboardingConnectors::authorizationNeeded(const std::set<QString>& selected) const {
    // One chosen agent that this CLI supports is enough, as the approval belongs to the account
    // and not to an agent.
    if (!available_ || skipped_ || state_ != ConnectorState::authorizationRequired)
        return false;
    for (const QString& id : selected)
        if (harnesses_.count(id))
            return true;
    return false;
}

void OnboardingConnectors::beginCheck() {
    // Raised ahead of refresh(), so that an action asked for in between waits for the coming
    // answer instead of using the old one.
    publish(*this, Field::checking, checking_, true);
}

int OnboardingConnectors::noteApprovalFailure() {
    publish(*this, Field::approvalFailures, approvalFailures_, approvalFailures_ + 1);
    return approvalFailures_;
}

void OnboardingConnectors::skip() {
    publish(*this, Field::skipped, skipped_, true);
}

void OnboardingConnectors::reset() {
    publish(*this, Field::state, state_, ConnectorState::checking);
    publish(*this, Field::states, states_, ConnectorSetup::States{});
    publish(*this, Field::approvalFailures, approvalFailures_, 0);
    publish(*this, Field::skipped, skipped_, false);
    catalogSupported_.reset();
    // Also drops an action still held by afterCheck().
    publish(*this, Field::waitingForCheck, waitingForCheck_, false);
}

void OnboardingConnectors::forgetCatalogSupport() {
    catalogSupported_.reset();
}

void OnboardingConnectors::setControlsHeight(double height) {
    publish(*this, Field::controlsHeight, controlsHeight_, height);
}

QCoro::Task<OnboardingConnectors::SetupDone>
OnboardingConnectors::setUp(QStringList targets, HarnessSetup::Run run,
                            std::vector<Harness> agents) {
    QPointer<OnboardingConnectors> self(this);
    publish(*this, Field::settingUp, settingUp_, true);
    // The list is copied, not moved, because the loop below reads it again after the await.
    auto enabling = ConnectorSetup::applyRetryingOnce(targets, std::move(run));
    const ConnectorSetup::States states = co_await enabling;
    SetupDone done;
    if (!self)
        co_return done;
    // Merged over the known states, so agents outside this setup keep theirs: a configured and b
    // failed, with a result of configured for b, gives both configured.
    ConnectorSetup::States merged = states_;
    for (const auto& [id, state] : states)
        merged[id] = state;
    publish(*this, Field::states, states_, std::move(merged));

    QStringList failedNames;
    int failed = 0;
    bool approval = false, newerCLI = false;
    for (const QString& id : targets) {
        const auto state = states.find(id);
        // A target without a result is neither recorded nor counted as failed, so it also keeps
        // the "all failed" case below from applying.
        if (state == states.end())
            continue;
        const QString outcome = outcomeName(state->second);
        context_.record(QStringLiteral("connector_change"),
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
            // The id stands in when no agent row carries a name for it.
            QString name = id;
            for (const Harness& row : agents)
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

    const QString failedText = QStringLiteral("Connectors couldn't be set up for ") +
                               QLocale().createSeparatedList(failedNames);
    // The order sets the priority: a missing approval or a CLI that lacks connectors is reported
    // ahead of plain failures. A message makes the setup fail, while a note does not. With three
    // targets, three failures give a message and one failure gives only a note.
    if (approval) {
        publish(*this, Field::state, state_, ConnectorState::authorizationRequired);
        done.message =
            QStringLiteral("Connectors need your approval. Try again to approve them in your "
                           "browser.");
    } else if (newerCLI) {
        // The CLI answered that it cannot set connectors up.
        publish(*this, Field::state, state_, ConnectorState::cliRequired);
        // From here configured() and authorizationNeeded() treat connectors as not applying, until
        // a later check finds them supported.
        available_ = false;
        done.message = QStringLiteral("This CLI can't set up connectors. Update it to add them.");
    } else if (failed > 0 && failed == int(targets.size())) {
        done.message = failedText + QStringLiteral(". Try again.");
    } else if (failed > 0) {
        setNote(failedText + QStringLiteral("."));
    }
    publish(*this, Field::settingUp, settingUp_, false);
    co_return done;
}

void OnboardingConnectors::setFound(bool available, ConnectorState state, int approvalFailures) {
    available_ = available;
    publish(*this, Field::state, state_, state);
    publish(*this, Field::approvalFailures, approvalFailures_, approvalFailures);
}

void OnboardingConnectors::setNote(std::optional<QString> note) {
    publish(*this, Field::note, note_, std::move(note));
}
