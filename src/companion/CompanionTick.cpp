#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QFileInfo>

// The session scan the tick starts and the panel's visibility.

std::optional<QDateTime> Companion::modified(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QDateTime stamp = info.lastModified();
    if (!stamp.isValid())
        return std::nullopt;
    return stamp;
}

QString Companion::ledgerPath() const {
    return snapshotDirectory_ + QStringLiteral("/settings-changes.json");
}

QString Companion::signalsDirectory(const Environment& environment) const {
    auto it = environment.find(QStringLiteral("XDG_CONFIG_HOME"));
    QString config = it != environment.end() && !it->second.isEmpty()
                         ? it->second
                         : services_.home + QStringLiteral("/.config");
    return config + QStringLiteral("/pelm/restart-required");
}

void Companion::scanSessions() {
    if (restarts_->scanningSessions())
        return;
    ++scansStarted_;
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
    if (!isConnected() ||
        RefreshSchedule::shouldRefreshOnOpen(secondsSince(refreshLoop_->lastRefresh())))
        refresh();
    loadAISpend();
}
