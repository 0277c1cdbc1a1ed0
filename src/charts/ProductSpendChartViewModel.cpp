#include "charts/ProductSpendChartViewModel.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"

ProductSpendChartViewModel::ProductSpendChartViewModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, [this](const CompanionChanges& changes) {
        // A new range while the chart is on screen asks for its reads once.
        if (changes.has(HistorySelection::Field::historyRange) && shownRange_ &&
            companion()->selection().historyRange() != *shownRange_)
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
    const HistoryRange range = companion()->selection().historyRange();
    AISpend::Source source;
    source.id = sourceID_;
    source.name = sourceName_;
    for (const AISpend::Source& s : companion()->charts().outsideCorvane(range))
        if (s.id == sourceID_)
            source = s;
    return companion()->charts().productChartAvailable(source, range);
}

HistoryRange ProductSpendChartViewModel::range() const {
    return companion() ? companion()->selection().historyRange() : HistoryRange();
}

UsageHistory ProductSpendChartViewModel::history() const {
    if (!companion())
        return {};
    return companion()
        ->charts()
        .productHistory(sourceID_, sourceName_, companion()->selection().historyRange())
        .value_or(UsageHistory());
}

bool ProductSpendChartViewModel::loaded() const {
    return companion() &&
           companion()
               ->charts()
               .productHistory(sourceID_, sourceName_, companion()->selection().historyRange())
               .has_value();
}

bool ProductSpendChartViewModel::failed() const {
    return companion() &&
           companion()->charts().productChartFailed(companion()->selection().historyRange());
}

bool ProductSpendChartViewModel::legendLoading() const {
    return companion() && companion()->charts().productModelsPending(
                              sourceID_, companion()->selection().historyRange());
}

bool ProductSpendChartViewModel::showsNote() const {
    return companion() && companion()->selection().historyMetric() == HistoryMetric::tokens;
}

void ProductSpendChartViewModel::appeared() {
    load();
}

void ProductSpendChartViewModel::load() {
    if (!companion())
        return;
    shownRange_ = companion()->selection().historyRange();
    companion()->spend().loadModelSpend(*shownRange_, sourceID_);
}

void ProductSpendChartViewModel::retry() {
    if (companion())
        companion()->retryProductChart(companion()->selection().historyRange(), sourceID_);
}
