/*
 * Feeds a chart of one source's spend by model, reading from the companion on each call and
 * keeping only the source's id and name and the range last asked for. Every change the watch
 * reports is passed on as one changed() signal, after which the getters give fresh answers. Reads
 * start from appeared() or from a range change once a range has been recorded; without a companion
 * the getters return false or an empty value.
 */
#include "charts/ProductSpendChartView.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"

ProductSpendChartView::ProductSpendChartView(QObject* parent) : QObject(parent) {
    // The load comes before the signal, so whoever reads the getters in response finds the new
    // range's request already made.
    connect(&watch_, &CompanionWatch::changed, this, [this](const CompanionChanges& changes) {
        // A new range while the chart is on screen asks for its reads once.
        if (changes.has(HistorySelection::Field::historyRange) && shownRange_ &&
            companion_->selection().historyRange() != *shownRange_)
            load();
        emit changed();
    });
}

Companion* ProductSpendChartView::companion() const {
    return companion_;
}

void ProductSpendChartView::setCompanion(Companion* companion) {
    if (companion == companion_)
        return;
    companion_ = companion;
    watch_.watch(companion);
    emit changed();
}

void ProductSpendChartView::setSourceID(const QString& id) {
    if (id == sourceID_)
        return;
    sourceID_ = id;
    emit changed();
}

void ProductSpendChartView::setSourceName(const QString& name) {
    if (name == sourceName_)
        return;
    sourceName_ = name;
    emit changed();
}

// Starts from a source made of just the id and name, so one that has no entry in this range can
// still be judged; a listed entry with the same id replaces it whole.
bool ProductSpendChartView::available() const {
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

QVariant ProductSpendChartView::range() const {
    return companion_ ? QVariant::fromValue(companion_->selection().historyRange()) : QVariant();
}

// An invalid QVariant means there is no history to draw, which differs from a valid history
// without spend.
QVariant ProductSpendChartView::history() const {
    if (!companion_)
        return {};
    const auto history = companion_->charts().productHistory(
        sourceID_, sourceName_, companion_->selection().historyRange());
    return history ? QVariant::fromValue(*history) : QVariant();
}

bool ProductSpendChartView::failed() const {
    return companion_ &&
           companion_->charts().productChartFailed(companion_->selection().historyRange());
}

bool ProductSpendChartView::legendLoading() const {
    return companion_ && companion_->charts().productModelsPending(
                             sourceID_, companion_->selection().historyRange());
}

bool ProductSpendChartView::showsNote() const {
    return companion_ && companion_->selection().historyMetric() == HistoryMetric::tokens;
}

void ProductSpendChartView::appeared() {
    load();
}

// The range is recorded before the request, so later changes that leave it alone compare equal and
// start no second load.
void ProductSpendChartView::load() {
    if (!companion_)
        return;
    shownRange_ = companion_->selection().historyRange();
    companion_->spend().loadModelSpend(*shownRange_, sourceID_);
}

void ProductSpendChartView::retry() {
    if (companion_)
        companion_->retryProductChart(companion_->selection().historyRange(), sourceID_);
}
