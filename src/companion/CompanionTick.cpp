#include "companion/Companion.h"
#include "companion/SpendReads.h"
#include "usage/RefreshSchedule.h"

// The session scan the tick starts and the panel's visibility.

QString Companion::ledgerPath() const {
    return snapshotDirectory_ + QStringLiteral("/settings-changes.json");
}

void Companion::scanSessions() {
    restarts_->scanSessions();
}

void Companion::panelVisible(bool shown) {
    visible_ = shown;
    if (!shown)
        return;
    scanSessions();
    refreshOnOpen();
}

void Companion::menuOpened() {
    visible_ = true;
    services_.telemetry->count(QStringLiteral("menu_opened"));
    scanSessions();
    refreshOnOpen();
}

// Opening the panel or the menu refreshes a signed-out model at once, a signed-in one when its
// data has aged.
void Companion::refreshOnOpen() {
    if (!scope_.connected() ||
        RefreshSchedule::shouldRefreshOnOpen(scope_.secondsSince(refreshLoop_->lastRefresh())))
        refresh();
    spend_->loadBase();
}
