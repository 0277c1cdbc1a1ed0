#include "cli/AccountStatus.h"
#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/ModelLabel.h"
#include "cli/Wire.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyDenied.h"
#include "setup/HarnessSetupPlan.h"
#include "usage/HistoryRange.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QString saved = QStringLiteral("Saved. Start a new harness session to use this change.");

} // namespace

QString HarnessActions::updateNote(const QString& name, const QString& message) {
    static const QRegularExpression version(QStringLiteral("\\d+\\.\\d+\\.\\d+(?= or newer)"));
    const QRegularExpressionMatch match = version.match(message);
    QString text = QStringLiteral("Update ") + name;
    if (match.hasMatch())
        text += QStringLiteral(" to ") + match.captured(0);
    return text;
}

HarnessSetup::Run HarnessActions::runner() {
    return worker_->operation();
}

QCoro::Task<QByteArray> HarnessActions::step(QStringList arguments, double timeout,
                                             Environment environment) {
    auto worker = worker_;
    auto run = worker->run(std::move(arguments), std::move(environment), seconds(timeout));
    co_return co_await run;
}

QCoro::Task<void> HarnessActions::managedAccountCheck(const PolicySnapshot& fresh) {
    auto reading = step(Command::accountStatus, 55);
    const QByteArray output = co_await reading;
    const auto status = Wire::decode<AccountStatus>(output.toStdString());
    const QString expected =
        fresh.policy ? fresh.policy->value(QStringLiteral("UIBaseURL")).value_or(QString())
                     : QString();
    if (!status.authenticated || !status.origin ||
        CorvaneTarget::normalized(*status.origin) != expected)
        throw PolicyDenied();
    auto usage = step(Command::usage(HistoryRange::today().usageArguments(now())), 30);
    co_await usage;
}

QCoro::Task<void> HarnessActions::perform(HarnessAction action, PolicySnapshot policy) {
    QPointer<HarnessActions> self(this);
    actionPolicy_ = policy;
    std::exception_ptr failure;

    // The gate and, on managed installs, the account check come before any change.
    bool passed = false;
    try {
        const PolicySnapshot fresh =
            PolicyAccess::require(PolicyAccess::Operation::configure(), policy);
        if (fresh.policy) {
            auto checking = managedAccountCheck(fresh);
            co_await checking;
        }
        passed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!passed) {
        panel_->setMessage(CLIError::describe(failure));
        // Only the refused action's own marker goes: later actions still run and keep theirs.
        bool pending = false, applying = false;
        if (action.kind == HarnessAction::Kind::enable ||
            action.kind == HarnessAction::Kind::disable)
            pending = state_.pendingHarnessChanges.erase(action.harness) > 0;
        if (action.kind == HarnessAction::Kind::workload)
            applying = state_.applyingWorkloads.erase(action.harness) > 0;
        if (pending)
            announce(Field::pendingHarnessChanges);
        if (applying)
            announce(Field::applyingWorkloads);
    } else if (action.kind == HarnessAction::Kind::enableBackgroundAgent) {
        auto running = enableBackgroundAgent();
        failure = (co_await running).error;
    } else {
        const QDateTime started = now();
        auto fingerprints = launchFiles({action.harness});
        Fingerprints before = co_await fingerprints;
        if (!self)
            co_return;
        switch (action.kind) {
        case HarnessAction::Kind::disable: {
            auto running = disable(action.harness, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::enable: {
            auto running = enable(action.harness, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::model: {
            auto running = changeModel(action.harness, action.model, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::workload: {
            auto running = changeWorkload(action, started, before);
            failure = (co_await running).error;
            break;
        }
        case HarnessAction::Kind::enableBackgroundAgent:
            break;
        }
    }
    if (!self)
        co_return;
    actionPolicy_.reset();
    services_.telemetry(QStringLiteral("harness_change"), action.telemetry(),
                        failure ? std::optional(TelemetryFailure::of(failure)) : std::nullopt);
}

QCoro::Task<HarnessActions::Ending> HarnessActions::disable(const QString& h, QDateTime started,
                                                            Fingerprints before) {
    QPointer<HarnessActions> self(this);
    std::exception_ptr failure;
    try {
        auto change = step(Command::disconnect(h), 60, ClaudeDesktop::disconnectEnvironment({h}));
        co_await change;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        auto recording = settingsChanged({h}, SettingsChange::of(SettingsChange::Kind::turnedOff),
                                         started, before);
        co_await recording;
        if (!self)
            co_return Ending{failure};
        try {
            auto confirming = confirmConnection(h, false);
            co_await confirming;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return Ending{failure};
    if (failure)
        panel_->setMessage(note(failure));
    else
        panel_->setNotice(saved);
    state_.pendingHarnessChanges.erase(h);
    announce(Field::pendingHarnessChanges);
    co_return Ending{failure};
}

QCoro::Task<HarnessActions::Ending> HarnessActions::enable(const QString& h, QDateTime started,
                                                           Fingerprints before) {
    QPointer<HarnessActions> self(this);
    std::exception_ptr failure;
    try {
        std::set<QString> selected{h};
        for (const Harness& row : state_.harnesses)
            if (row.connected)
                selected.insert(row.harness);
        auto environment = services_.harnessEnvironment();
        const Environment env = co_await environment;
        if (!self)
            co_return Ending{failure};
        const HarnessSetupPlan plan(state_.harnesses, selected, {});
        HarnessSetup::Options options;
        options.environment = env;
        options.run = runner();
        options.scheduler = services_.scheduler;
        auto connecting = HarnessSetup::connect(plan, HarnessSetup::KeyChoice{{h}, false}, options);
        co_await connecting;
        auto recording = settingsChanged({h}, SettingsChange::of(SettingsChange::Kind::turnedOn),
                                         started, before);
        co_await recording;
        if (!self)
            co_return Ending{failure};
        auto confirming = confirmConnection(h, true);
        co_await confirming;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Ending{failure};
    if (!failure) {
        if (state_.harnessUpdates.erase(h))
            announce(Field::harnessUpdates);
        panel_->setNotice(saved);
    } else if (const auto e = HarnessSetup::cliError(failure); e && e->isHarnessOutdated()) {
        const Harness* row = harness(h);
        state_.harnessUpdates[h] =
            updateNote(row ? row->name : QStringLiteral("it"), e->errorDescription());
        announce(Field::harnessUpdates);
    } else {
        panel_->setMessage(note(failure));
    }
    state_.pendingHarnessChanges.erase(h);
    announce(Field::pendingHarnessChanges);
    co_return Ending{failure};
}

QCoro::Task<HarnessActions::Ending> HarnessActions::changeModel(const QString& h, const QString& m,
                                                                QDateTime started,
                                                                Fingerprints before) {
    QPointer<HarnessActions> self(this);
    std::exception_ptr failure;
    try {
        auto change = step(Command::setModel(h, m), 60);
        co_await change;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return Ending{failure};
    if (failure) {
        panel_->setMessage(note(failure));
        co_return Ending{failure};
    }
    const auto& choices = catalogs_->modelChoices();
    const auto catalog = choices.find(h);
    const QString label = ModelLabel::display(
        m, catalog != choices.end() ? std::optional(catalog->second) : std::nullopt);
    auto recording = settingsChanged({h}, SettingsChange::modelChange(m, label), started, before);
    co_await recording;
    if (!self)
        co_return Ending{failure};
    std::optional<StrategySet> set;
    try {
        auto reading = step(Command::workloads(h), 55);
        const QByteArray output = co_await reading;
        set = Wire::decode<StrategySet>(output.toStdString());
    } catch (...) {
    }
    if (!self)
        co_return Ending{failure};
    workloads_->storeStrategySet(h, std::move(set), now());
    panel_->setNotice(saved);
    co_return Ending{failure};
}

QCoro::Task<HarnessActions::Ending> HarnessActions::changeWorkload(const HarnessAction& action,
                                                                   QDateTime started,
                                                                   Fingerprints before) {
    QPointer<HarnessActions> self(this);
    const QString h = action.harness;
    const StrategyChoice choice = action.choice.value_or(StrategyChoice{});
    std::exception_ptr failure;
    bool changed = false;
    try {
        auto change = step(Command::setModel(h, action.model), 60);
        co_await change;
        changed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (changed) {
        auto recording = settingsChanged(
            {h}, SettingsChange::modelChange(action.model, choice.name), started, before);
        co_await recording;
        if (!self)
            co_return Ending{failure};
        try {
            auto reading = step(Command::workloads(h), 55);
            const QByteArray output = co_await reading;
            const auto set = Wire::decode<StrategySet>(output.toStdString());
            if (self)
                workloads_->storeStrategySet(h, set, now());
            const auto current = set.current();
            if (!current || current->id() != choice.id())
                throw CLIError::failed(
                    1, QStringLiteral(
                           "The CLI did not confirm the new workload. Refresh and try again."));
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return Ending{failure};
    if (failure) {
        const QString text = note(failure);
        catalogs_->setPickerError(h, text);
        panel_->setMessage(text);
    } else {
        catalogs_->setPickerError(h, std::nullopt);
        panel_->setNotice(saved);
    }
    state_.applyingWorkloads.erase(h);
    announce(Field::applyingWorkloads);
    co_return Ending{failure};
}

QCoro::Task<HarnessActions::Ending> HarnessActions::enableBackgroundAgent() {
    QPointer<HarnessActions> self(this);
    std::exception_ptr failure;
    try {
        auto run = step(Command::enableAgent, 60);
        co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure)
        co_return Ending{failure};
    if (const auto e = HarnessSetup::cliError(failure); e && e->isCorvaneUnconfigured())
        co_return Ending{};
    panel_->setMessage(QStringLiteral("Corvane's background agent couldn't start: ") +
                       note(failure));
    co_return Ending{failure};
}
