/*
 * Keeps the agents' rows and the markers of running changes, and signals each write so that
 * listeners can follow. The constructor fills in absent services, then builds the executor and the
 * queue, which write their progress back through the methods here. A switch asked for in the menu
 * goes from requestToggleHarness through confirmToggleHarness to toggleHarness, which hands it to
 * services_.changes as the model, workload and update calls do.
 */
#include "companion/HarnessActions.h"

#include "cli/CLIError.h"
#include "companion/HarnessActionExecutor.h"
#include "companion/HarnessActionQueue.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/QueuedHarnessChanges.h"
#include "companion/Workloads.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "policy/PolicyAccess.h"
#include "telemetry/Telemetry.h"

#include <QDir>

HarnessActions::HarnessActions(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    // Empty callbacks get a default here, so later code can call these without a test. Others,
    // such as refresh, haptics and quitting, may stay empty and must be tested before each call.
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
    // Each pointer refers to the object passed in, which must stay alive while the engine uses it,
    // or else to the engine's own fallback.
    panel_ = services_.panel ? services_.panel : ownPanel_.get();
    workloads_ = services_.workloads ? services_.workloads : ownWorkloads_.get();
    catalogs_ = services_.catalogs ? services_.catalogs : ownCatalogs_.get();
    // The executor comes first because the queue keeps a reference to it; members are destroyed in
    // reverse, so the queue goes before the executor.
    executor_ = std::make_unique<HarnessActionExecutor>(*this);
    queue_ = std::make_unique<HarnessActionQueue>(*this, *executor_);
    connect(queue_.get(), &HarnessActionQueue::performed, this, &HarnessActions::performed);
}

// Defined here because destroying the unique_ptr members needs complete types, which the header
// only forward-declares.
HarnessActions::~HarnessActions() = default;

void HarnessActions::announce(Field field) {
    emit changed(field);
}

bool HarnessActions::quitting() const {
    // Without a callback the answer is false, so changes are accepted.
    return services_.quitting && services_.quitting();
}

std::vector<Harness> HarnessActions::displayed() const {
    std::vector<Harness> shown;
    for (const Harness& h : state_.harnesses)
        if (h.installed || h.connected)
            shown.push_back(h);
    return shown;
}

// Points into state_.harnesses, so the result holds only until setHarnesses replaces the rows; an
// unknown id gives null.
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

void HarnessActions::bumpRevision() {
    // Incremented before the signal, so a listener that calls revision() reads the number it was
    // passed: 1 for the first bump.
    ++state_.revision;
    emit revisionBumped(state_.revision);
}

void HarnessActions::setBusy(bool busy) {
    state_.busy = busy;
    announce(Field::busy);
}

void HarnessActions::markPending(const QString& h, bool connecting) {
    // The stored value is the target state, true for switching on; a second call for the same
    // agent overwrites it.
    state_.pendingHarnessChanges[h] = connecting;
    announce(Field::pendingHarnessChanges);
}

void HarnessActions::clearPending(const QString& h) {
    state_.pendingHarnessChanges.erase(h);
    announce(Field::pendingHarnessChanges);
}

void HarnessActions::markApplying(const QString& h, const StrategyChoice& choice) {
    state_.applyingWorkloads[h] = choice;
    announce(Field::applyingWorkloads);
}

void HarnessActions::clearApplying(const QString& h) {
    state_.applyingWorkloads.erase(h);
    announce(Field::applyingWorkloads);
}

void HarnessActions::setUpdateNote(const QString& h, const QString& note) {
    state_.harnessUpdates[h] = note;
    announce(Field::harnessUpdates);
}

void HarnessActions::clearUpdateNote(const QString& h) {
    if (state_.harnessUpdates.erase(h))
        announce(Field::harnessUpdates);
}

bool HarnessActions::markUpdating(const QString& h) {
    // Test and mark are one step: insert reports true for the first call, then false for that
    // agent until clearUpdating removes it.
    if (!state_.updatingHarnesses.insert(h).second)
        return false;
    announce(Field::updatingHarnesses);
    return true;
}

void HarnessActions::clearUpdating(const QString& h) {
    state_.updatingHarnesses.erase(h);
    announce(Field::updatingHarnesses);
}

bool HarnessActions::canToggleHarness(const Harness& harness) {
    // An agent that is connected but no longer installed passes too, so it can still be switched
    // off.
    return harness.installed || harness.connected;
}

void HarnessActions::requestToggleHarness(const QString& id) {
    if (quitting() || state_.pendingHarnessChanges.count(id))
        return;
    const Harness* row = harness(id);
    if (!row || !canToggleHarness(*row))
        return;
    // Only one confirmation is open at a time. With A open, a request for B replaces it, and a
    // second request for B closes it.
    if (state_.confirmingHarness == id)
        state_.confirmingHarness.reset();
    else
        state_.confirmingHarness = id;
    announce(Field::confirmingHarness);
    panel_->setConfirmingSignOut(false);
    panel_->setExtensionMode(std::nullopt);
}

void HarnessActions::confirmToggleHarness(const QString& id) {
    // Ignores a confirmation that has been dismissed or has moved to another agent; an empty
    // optional differs from every id.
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
    // Acts at once, without looking at confirmingHarness; confirmToggleHarness is the path that
    // requires it.
    services_.changes->toggle(*this, id);
}

void HarnessActions::setModel(const QString& h, const QString& model) {
    services_.changes->setModel(*this, h, model);
}

std::optional<StrategyChoice> HarnessActions::ownWorkload(const QString& h,
                                                          const QString& id) const {
    return workloads_->ownWorkload(h, id);
}

void HarnessActions::chooseWorkload(const QString& h, const StrategyChoice& choice) {
    services_.changes->chooseWorkload(*this, h, choice);
}

void HarnessActions::updateHarness(const QString& h) {
    services_.changes->update(*this, h);
}

void HarnessActions::enqueue(HarnessAction action, PolicySnapshot policy) {
    // Bypasses services_.changes, so the action reaches the queue even when another implementation
    // was supplied.
    queue_->enqueue(std::move(action), std::move(policy));
}

std::size_t HarnessActions::queued() const {
    return queue_->size();
}

void HarnessActions::cancel() {
    // Removes nothing from the queue: entries still waiting get their turn.
    executor_->cancel();
}
