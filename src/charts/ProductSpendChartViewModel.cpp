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
            companion_->selection().historyRange() != *shownRange_)
            load();
        emit changed();
    });
}

Companion* ProductSpendChartViewModel::companion() const {
    return companion_;
}

void ProductSpendChartViewModel::setCompanion(Companion* companion) {
    if (companion == companion_)
        return;
    companion_ = companion;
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
    if (!companion_)
        return false;
    const HistoryRange range = companion_->selection().historyRange();
    AISpend::Source source;
    source.id = sourceID_;
    source.name = sourceName_;
    for (const AISpend::Source& s : companion_->charts().outsideCorvane(range))
        if (s.id == sourceID_)
            source = s;
    return companion_->charts().productChartAvailable(source, range);
}

HistoryRange ProductSpendChartViewModel::range() const {
    return companion_ ? companion_->selection().historyRange() : HistoryRange();
}

UsageHistory ProductSpendChartViewModel::history() const {
    if (!companion_)
        return {};
    return companion_->charts()
        .productHistory(sourceID_, sourceName_, companion_->selection().historyRange())
        .value_or(UsageHistory());
}

bool ProductSpendChartViewModel::loaded() const {
    return companion_ &&
           companion_->charts()
               .productHistory(sourceID_, sourceName_, companion_->selection().historyRange())
               .has_value();
}

bool ProductSpendChartViewModel::failed() const {
    return companion_ &&
           companion_->charts().productChartFailed(companion_->selection().historyRange());
}

bool ProductSpendChartViewModel::legendLoading() const {
    return companion_ && companion_->charts().productModelsPending(
                             sourceID_, companion_->selection().historyRange());
}

bool ProductSpendChartViewModel::showsNote() const {
    return companion_ && companion_->selection().historyMetric() == HistoryMetric::tokens;
}

void ProductSpendChartViewModel::appeared() {
    load();
}

void ProductSpendChartViewModel::load() {
    if (!companion_)
        return;
    shownRange_ = companion_->selection().historyRange();
    companion_->spend().loadModelSpend(*shownRange_, sourceID_);
}

void ProductSpendChartViewModel::retry() {
    if (companion_)
        companion_->retryProductChart(companion_->selection().historyRange(), sourceID_);
}
