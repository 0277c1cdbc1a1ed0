/*
 * Answers a view's questions about one client's usage by reading the companion at each call, for
 * the range selected at that moment. It caches no results: a change reported by the watch, a new
 * companion or a new client just emits `changed`, upon which bindings read everything again.
 * Without a companion the getters return empty or default values.
 */
#include "charts/HarnessUsageChart.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"

HarnessUsageChart::HarnessUsageChart(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &HarnessUsageChart::changed);
}

Companion* HarnessUsageChart::companion() const {
    return companion_;
}

void HarnessUsageChart::setCompanion(Companion* companion) {
    // Setting the same companion again stops here, so it neither renews the watch nor makes
    // bindings read again.
    if (companion == companion_)
        return;
    companion_ = companion;
    watch_.watch(companion);
    emit changed();
}

void HarnessUsageChart::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    emit changed();
}

bool HarnessUsageChart::available() const {
    return companion_ && companion_->charts().harnessChartAvailable(
                             client_, companion_->selection().historyRange());
}

QVariant HarnessUsageChart::range() const {
    return companion_ ? QVariant::fromValue(companion_->selection().historyRange()) : QVariant();
}

// The raw name is returned, and it is cost when there is no companion.
QString HarnessUsageChart::metric() const {
    return HistoryMetrics::rawValue(companion_ ? companion_->selection().historyMetric()
                                               : HistoryMetric::cost);
}

// An invalid QVariant means there is no history to draw, which a view can tell apart from a
// history that is present but empty.
QVariant HarnessUsageChart::history() const {
    if (!companion_)
        return {};
    const auto history =
        companion_->charts().harnessHistory(client_, companion_->selection().historyRange());
    return history ? QVariant::fromValue(*history) : QVariant();
}

bool HarnessUsageChart::failed() const {
    return companion_ && companion_->rows().harnessCardError(client_).has_value();
}

// Asks for the client and range in effect at the click, not those of the load that failed.
void HarnessUsageChart::retry() {
    if (companion_)
        companion_->usage().loadHarnessUsage(client_, companion_->selection().historyRange());
}
