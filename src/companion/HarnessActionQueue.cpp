/*
 * Lets one change at a time reach the executor. The menu's changes pass through mutate, which
 * pairs each with a policy snapshot and bumps the revision, while enqueue takes a snapshot from
 * its caller. Both end in drain, which does nothing while the busy flag is set; drainOne clears
 * that flag after each action and calls drain again if entries are waiting.
 */
#include "companion/HarnessActionQueue.h"

#include "companion/HarnessActionExecutor.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"

#include <QPointer>

HarnessActionQueue::HarnessActionQueue(HarnessActions& actions, HarnessActionExecutor& executor)
    : actions_(actions), executor_(executor) {}

void HarnessActionQueue::toggle(const QString& id) {
    if (actions_.quitting() || actions_.pendingHarnessChanges().count(id))
        return;
    const Harness* row = actions_.harness(id);
    if (!row || !HarnessActions::canToggleHarness(*row))
        return;
    if (actions_.services().haptics)
        actions_.services().haptics();
    // Copied before markPending, whose announcement can run listeners that replace the rows and
    // leave row dangling.
    const bool connected = row->connected;
    actions_.markPending(id, !connected);
    actions_.panel().retryingAction();
    actions_.panel().setExtensionMode(std::nullopt);
    actions_.panel().setActiveHover(std::nullopt);
    mutate(connected ? HarnessAction::disable(id) : HarnessAction::enable(id));
}

void HarnessActionQueue::setModel(const QString& h, const QString& model) {
    mutate(HarnessAction::setModel(h, model));
}

void HarnessActionQueue::chooseWorkload(const QString& h, const StrategyChoice& choice) {
    // A workload still being applied to any agent blocks this one, even for a different agent.
    if (actions_.quitting() || !actions_.applyingWorkloads().empty() || choice.isCurrent)
        return;
    const auto own = actions_.ownWorkload(h, choice.id());
    if (!own || !own->model)
        return;
    actions_.markApplying(h, choice);
    actions_.catalogs().setPickerError(h, std::nullopt);
    mutate(HarnessAction::workload(h, choice, *own->model));
}

void HarnessActionQueue::mutate(HarnessAction action) {
    if (actions_.quitting())
        return;
    queue_.push_back({std::move(action), actions_.services().readPolicy()});
    actions_.bumpRevision();
    drain();
}

void HarnessActionQueue::enqueue(HarnessAction action, PolicySnapshot policy) {
    queue_.push_back({std::move(action), std::move(policy)});
    drain();
}

void HarnessActionQueue::drain() {
    if (actions_.busy() || queue_.empty())
        return;
    Queued next = std::move(queue_.front());
    queue_.pop_front();
    // Set before drainOne, because a QCoro task runs at once up to its first suspension and a
    // nested drain must find the flag set.
    actions_.setBusy(true);
    drainOne(std::move(next));
}

QCoro::Task<void> HarnessActionQueue::drainOne(Queued next) {
    // The queue can be destroyed while the action is suspended, so members are touched again only
    // after this pointer is checked.
    QPointer<HarnessActionQueue> self(this);
    auto performing = executor_.perform(next.action, next.policy);
    co_await performing;
    if (!self)
        co_return;
    emit performed(next.action);
    // Cleared after performed is emitted, so an action enqueued by a directly connected listener
    // waits its turn.
    actions_.setBusy(false);
    if (!queue_.empty())
        drain();
    else if (actions_.services().refresh)
        actions_.services().refresh();
}
