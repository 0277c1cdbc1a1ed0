#include "charts/ProductSpendChartViewModel.h"

#include "charts/ChartValues.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"

ProductSpendChartViewModel::ProductSpendChartViewModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, [this](const CompanionChanges& changes) {
        // A new range while the chart is on screen asks for its reads once.
        if (changes.has(HistorySelection::Field::historyRange) && shownRange_ &&
            watch_.selection().historyRange() != *shownRange_)
            load();
        emit changed();
    });
}

Companion* ProductSpendChartViewModel::companion() const {
    return watch_.companion();
}

void ProductSpendChartViewModel::setCompanion(Companion* companion) {
    if (companion == watch_.companion())
        return;
    watch_.watch(companion);
    emit companionChanged();
    emit changed();
}

void ProductSpendChartViewModel::setSourceID(const QString& id) {
    if (id == sourceID_)
        return;
    sourceID_ = id;
    emit sourceIDChanged();
    emit changed();
}

void ProductSpendChartViewModel::setSourceName(const QString& name) {
    if (name == sourceName_)
        return;
    sourceName_ = name;
    emit sourceNameChanged();
    emit changed();
}

bool ProductSpendChartViewModel::available() const {
    if (!companion())
        return false;
    const HistoryRange range = watch_.selection().historyRange();
    AISpend::Source source;
    source.id = sourceID_;
    source.name = sourceName_;
    for (const AISpend::Source& s : watch_.charts().outsideCorvane(range))
        if (s.id == sourceID_)
            source = s;
    return watch_.charts().productChartAvailable(source, range);
}

HistoryRange ProductSpendChartViewModel::range() const {
    return companion() ? watch_.selection().historyRange() : HistoryRange();
}

UsageHistory ProductSpendChartViewModel::history() const {
    if (!companion())
        return {};
    return watch_.charts()
        .productHistory(sourceID_, sourceName_, watch_.selection().historyRange())
        .value_or(UsageHistory());
}

bool ProductSpendChartViewModel::loaded() const {
    return companion() &&
           watch_.charts()
               .productHistory(sourceID_, sourceName_, watch_.selection().historyRange())
               .has_value();
}

bool ProductSpendChartViewModel::failed() const {
    return companion() && watch_.charts().productChartFailed(watch_.selection().historyRange());
}

bool ProductSpendChartViewModel::legendLoading() const {
    return companion() &&
           watch_.charts().productModelsPending(sourceID_, watch_.selection().historyRange());
}

bool ProductSpendChartViewModel::showsNote() const {
    return companion() && watch_.selection().historyMetric() == HistoryMetric::tokens;
}

void ProductSpendChartViewModel::appeared() {
    load();
}

void ProductSpendChartViewModel::load() {
    if (!companion())
        return;
    shownRange_ = watch_.selection().historyRange();
    watch_.spend().loadModelSpend(*shownRange_, sourceID_);
}

void ProductSpendChartViewModel::retry() {
    if (companion())
        watch_.history().retryProductChart(watch_.selection().historyRange(), sourceID_);
}
