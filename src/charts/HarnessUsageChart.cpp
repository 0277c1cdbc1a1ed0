#include "charts/HarnessUsageChart.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"

Companion* HarnessUsageChart::companion() const {
    return companion_;
}

void HarnessUsageChart::setCompanion(Companion* companion) {
    if (companion == companion_)
        return;
    if (companion_) {
        disconnect(companion_, nullptr, this, nullptr);
        disconnect(&companion_->selection(), nullptr, this, nullptr);
        disconnect(&companion_->account(), nullptr, this, nullptr);
    }
    companion_ = companion;
    if (companion_) {
        connect(companion_, &Companion::changed, this, &HarnessUsageChart::changed);
        connect(&companion_->account(), &Account::changed, this, &HarnessUsageChart::changed);
        connect(&companion_->selection(), &HistorySelection::changed, this,
                &HarnessUsageChart::changed);
    }
    emit changed();
}

void HarnessUsageChart::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    emit changed();
}

bool HarnessUsageChart::available() const {
    return companion_ &&
           companion_->harnessChartAvailable(client_, companion_->selection().historyRange());
}

QVariant HarnessUsageChart::range() const {
    return companion_ ? QVariant::fromValue(companion_->selection().historyRange()) : QVariant();
}

QString HarnessUsageChart::metric() const {
    return HistoryMetrics::rawValue(companion_ ? companion_->selection().historyMetric()
                                               : HistoryMetric::cost);
}

QVariant HarnessUsageChart::history() const {
    if (!companion_)
        return {};
    const auto history =
        companion_->harnessHistory(client_, companion_->selection().historyRange());
    return history ? QVariant::fromValue(*history) : QVariant();
}

bool HarnessUsageChart::failed() const {
    return companion_ && companion_->harnessCardError(client_).has_value();
}

void HarnessUsageChart::retry() {
    if (companion_)
        companion_->loadHarnessUsage(client_, companion_->selection().historyRange());
}
