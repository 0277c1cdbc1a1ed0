/*
 * Holds the range, history and metric that the section's companion currently gives, and signals
 * only when one of them differs. A new section or its chartChanged leads to follow, which moves
 * the watch to the companion if it is another one; follow and the watch's own signal both end in
 * refresh.
 */
#include "menu/usage/HistorySectionChart.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "companion/UsageCharts.h"
#include "menu/usage/UsageHistorySection.h"

HistorySectionChart::HistorySectionChart(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &HistorySectionChart::refresh);
}

void HistorySectionChart::setSection(UsageHistorySection* section) {
    if (!section_.set(section))
        return;
    // The section follows its panel's model; the chart follows the section's.
    section_.on(&UsageHistorySection::chartChanged, &HistorySectionChart::follow);
    follow();
}

void HistorySectionChart::follow() {
    Companion* companion = section_ ? section_->companion() : nullptr;
    if (companion != companion_) {
        companion_ = companion;
        watch_.watch(companion);
        emit sectionChanged();
    }
    refresh();
}

void HistorySectionChart::refresh() {
    std::optional<HistoryRange> range;
    std::optional<UsageHistory> history;
    QString metric = QStringLiteral("cost");
    // Without a companion the range and history stay empty and the metric is cost, so losing the
    // section clears what was held.
    if (companion_) {
        range = companion_->selection().historyRange();
        history = companion_->charts().chartData(*range).history;
        metric = HistoryMetrics::rawValue(companion_->charts().chartMetric(*range));
    }
    // Must come before the moves below, which empty the locals; equal values leave the bindings
    // alone.
    if (range == range_ && history == history_ && metric == metric_)
        return;
    range_ = std::move(range);
    history_ = std::move(history);
    metric_ = metric;
    emit historyChanged();
}

QVariant HistorySectionChart::history() const {
    return history_ ? QVariant::fromValue(*history_) : QVariant();
}

QVariant HistorySectionChart::range() const {
    return range_ ? QVariant::fromValue(*range_) : QVariant();
}

QString HistorySectionChart::metric() const {
    return metric_;
}
