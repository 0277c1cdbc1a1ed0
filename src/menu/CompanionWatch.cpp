/*
 * Gathers the change signals of a Companion's parts into one signal of its own. Whichever part
 * speaks, announce() queues a single delivery, and later signals join it until it runs: three
 * changes in one turn give one changed().
 */
#include "menu/CompanionWatch.h"

#include "companion/Companion.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"

void CompanionWatch::watch(Companion* companion) {
    if (companion == companion_)
        return;
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    // The old model may live on after a switch; connections left in place would keep announcing
    // its changes.
    connections_.clear();
    companion_ = companion;
    if (companion) {
        // The model and each sub-model publish their own state.
        const auto on = [this](const auto* sender, auto signal) {
            connections_.push_back(connect(sender, signal, this, [this] { announce(); }));
        };
        on(&companion->usage(), &UsageReads::changed);
        on(&companion->spend(), &SpendReads::changed);
        on(&companion->account(), &Account::changed);
        on(&companion->selection(), &HistorySelection::changed);
        on(&companion->settings(), &AppSettings::changed);
        on(&companion->panel(), &PanelState::changed);
        on(&companion->refreshLoop(), &RefreshLoop::changed);
        on(&companion->harnessActions(), &HarnessActions::changed);
        on(&companion->restarts(), &RestartController::changed);
        on(&companion->modelCatalogs(), &ModelCatalogs::changed);
        on(&companion->workloads(), &Workloads::changed);
    }
    announce();
}

void CompanionWatch::announce() {
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a change made by a listener during changed()
            // queues another delivery instead of being lost.
            queued_ = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

Companion* CompanionWatch::companion() const {
    return companion_;
}
