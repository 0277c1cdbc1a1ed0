#include "cli/CLIError.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/QueuedHarnessChanges.h"
#include "companion/Workloads.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "policy/PolicyAccess.h"
#include "telemetry/Telemetry.h"

#include <QDir>
#include <QPointer>

HarnessActions::HarnessActions(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (!services_.readPolicy)
        services_.readPolicy = [] {
            return PolicyAccess::read();
        };
    if (!services_.harnessEnvironment)
        services_.harnessEnvironment = []() -> QCoro::Task<Environment> {
            return []() -> QCoro::Task<Environment> {
                co_return ChildProcess::currentEnvironment();
            }();
        };
    if (services_.home.isEmpty())
        services_.home = QDir::homePath();
    if (services_.ledgerDirectory.isEmpty())
        services_.ledgerDirectory = SettingsChanges::defaultDirectory();
    if (!services_.note)
        services_.note = &CLIError::describe;
    if (!services_.telemetry)
        services_.telemetry = [](const QString& name, const TelemetryFields& fields,
                                 const std::optional<TelemetryFailure>& error) {
            Telemetry::result(name, fields, error);
        };
    if (!services_.clock)
        services_.clock = &Clock::system();
    if (!services_.scheduler)
        services_.scheduler = &Scheduler::mainThread();
    if (!services_.changes)
        services_.changes = std::make_shared<QueuedHarnessChanges>();
    if (!services_.panel)
        ownPanel_ = std::make_unique<PanelState>();
    if (!services_.workloads)
        ownWorkloads_ = std::make_unique<Workloads>();
    if (!services_.catalogs)
        ownCatalogs_ = std::make_unique<ModelCatalogs>(ModelCatalogs::Services{});
    panel_ = services_.panel ? services_.panel : ownPanel_.get();
    workloads_ = services_.workloads ? services_.workloads : ownWorkloads_.get();
    catalogs_ = services_.catalogs ? services_.catalogs : ownCatalogs_.get();
    replaceWorker();
}

HarnessActions::~HarnessActions() {
    if (worker_)
        worker_->cancel();
}

void HarnessActions::announce(Field field) {
    emit changed(field);
}

QString HarnessActions::note(const std::exception_ptr& error) {
    return services_.note(error);
}

bool HarnessActions::quitting() const {
    return services_.quitting && services_.quitting();
}

QDateTime HarnessActions::now() const {
    return services_.clock->now();
}

std::vector<Harness> HarnessActions::displayed() const {
    std::vector<Harness> shown;
    for (const Harness& h : state_.harnesses)
        if (h.installed || h.connected)
            shown.push_back(h);
    return shown;
}

const Harness* HarnessActions::harness(const QString& id) const {
    for (const Harness& row : state_.harnesses)
        if (row.harness == id)
            return &row;
    return nullptr;
}

void HarnessActions::setHarnesses(std::vector<Harness> harnesses) {
    state_.harnesses = std::move(harnesses);
    announce(Field::harnesses);
}

void HarnessActions::setBusy(bool busy) {
    state_.busy = busy;
    announce(Field::busy);
}

bool HarnessActions::canToggleHarness(const Harness& harness) {
    return harness.installed || harness.connected;
}

void HarnessActions::requestToggleHarness(const QString& id) {
    if (quitting() || state_.pendingHarnessChanges.count(id))
        return;
    const Harness* row = harness(id);
    if (!row || !canToggleHarness(*row))
        return;
    if (state_.confirmingHarness == id)
        state_.confirmingHarness.reset();
    else
        state_.confirmingHarness = id;
    announce(Field::confirmingHarness);
    panel_->setConfirmingSignOut(false);
    panel_->setExtensionMode(std::nullopt);
}

void HarnessActions::confirmToggleHarness(const QString& id) {
    if (state_.confirmingHarness != id)
        return;
    state_.confirmingHarness.reset();
    announce(Field::confirmingHarness);
    toggleHarness(id);
}

void HarnessActions::dismissConfirmation() {
    state_.confirmingHarness.reset();
    announce(Field::confirmingHarness);
}

void HarnessActions::toggleHarness(const QString& id) {
    services_.changes->toggle(*this, id);
}

void HarnessActions::queueToggle(const QString& id) {
    if (quitting() || state_.pendingHarnessChanges.count(id))
        return;
    const Harness* row = harness(id);
    if (!row || !canToggleHarness(*row))
        return;
    if (services_.haptics)
        services_.haptics();
    const bool connected = row->connected;
    state_.pendingHarnessChanges[id] = !connected;
    announce(Field::pendingHarnessChanges);
    panel_->setExtensionMode(std::nullopt);
    panel_->setActiveHover(std::nullopt);
    mutate(connected ? HarnessAction::disable(id) : HarnessAction::enable(id));
}

void HarnessActions::setModel(const QString& h, const QString& model) {
    services_.changes->setModel(*this, h, model);
}

void HarnessActions::queueModel(const QString& h, const QString& model) {
    mutate(HarnessAction::setModel(h, model));
}

std::optional<StrategyChoice> HarnessActions::ownWorkload(const QString& h,
                                                          const QString& id) const {
    return workloads_->ownWorkload(h, id);
}

void HarnessActions::chooseWorkload(const QString& h, const StrategyChoice& choice) {
    services_.changes->chooseWorkload(*this, h, choice);
}

void HarnessActions::queueWorkload(const QString& h, const StrategyChoice& choice) {
    if (quitting() || !state_.applyingWorkloads.empty() || choice.isCurrent)
        return;
    const auto own = ownWorkload(h, choice.id());
    if (!own || !own->model)
        return;
    state_.applyingWorkloads[h] = choice;
    announce(Field::applyingWorkloads);
    catalogs_->setPickerError(h, std::nullopt);
    mutate(HarnessAction::workload(h, choice, *own->model));
}

void HarnessActions::mutate(HarnessAction action) {
    if (quitting())
        return;
    queue_.push_back({std::move(action), services_.readPolicy()});
    ++state_.revision;
    drainActions();
}

void HarnessActions::enqueue(HarnessAction action, PolicySnapshot policy) {
    queue_.push_back({std::move(action), std::move(policy)});
    drainActions();
}

void HarnessActions::drainActions() {
    if (state_.busy || queue_.empty())
        return;
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    state_.busy = true;
    announce(Field::busy);
    drainOne(std::move(next));
}

QCoro::Task<void> HarnessActions::drainOne(Queued next) {
    QPointer<HarnessActions> self(this);
    auto performing = perform(next.action, next.policy);
    co_await performing;
    if (!self)
        co_return;
    emit performed(next.action);
    state_.busy = false;
    announce(Field::busy);
    if (!queue_.empty())
        drainActions();
    else if (services_.refresh)
        services_.refresh();
}

void HarnessActions::cancel() {
    if (worker_)
        worker_->cancel();
}

void HarnessActions::replaceWorker() {
    if (worker_)
        worker_->cancel();
    QPointer<HarnessActions> self(this);
    HarnessRunner::Settings settings = runnerSettings(120);
    // Only the current worker's runs are held to the action's snapshot.
    auto made = std::make_shared<HarnessRunner*>(nullptr);
    settings.expected = [self, made]() -> std::optional<PolicySnapshot> {
        if (self && self->worker_.get() == *made)
            return self->actionPolicy_;
        return std::nullopt;
    };
    worker_ = HarnessRunner::make(std::move(settings));
    *made = worker_.get();
}

HarnessRunner::Settings HarnessActions::runnerSettings(double timeout) {
    QPointer<HarnessActions> self(this);
    HarnessRunner::Settings settings;
    settings.locate = services_.locate;
    settings.timeout = seconds(timeout);
    settings.succeeded = [self] {
        if (self && self->services_.cliSucceeded)
            self->services_.cliSucceeded();
    };
    return settings;
}

std::chrono::milliseconds HarnessActions::seconds(double value) const {
    return std::chrono::milliseconds(qint64(value * 1000 * services_.timeScale));
}
