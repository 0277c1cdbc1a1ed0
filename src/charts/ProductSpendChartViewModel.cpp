/*
 * Supplies QML with one source's spend by model, computed from the companion model at each read
 * rather than cached. The two setters and the model's announcements drive updates, and appeared(),
 * disappeared() and a change of range decide when reads are requested. The recorded range doubles
 * as the on-screen flag: it is empty until the chart appears and again once it goes away.
 */
#include "charts/ProductSpendChartViewModel.h"

#include "charts/ChartValues.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"

// Off screen the recorded range is empty, so a change of range loads nothing until the next
// appeared(). On screen, going from range A to B loads B and records it, and further announcements
// with B still selected load nothing.
bool ProductSpendChartViewModel::announced(const CompanionChanges& changes) {
    // A new range while the chart is on screen asks for its reads once.
    if (changes.has(HistorySelection::Field::historyRange) && shownRange_ &&
        model()->selection().historyRange() != *shownRange_)
        load();
    return true;
}

void ProductSpendChartViewModel::setSourceID(const QString& id) {
    if (id == sourceID_)
        return;
    sourceID_ = id;
    // The id has its own signal, but availability, history and the legend depend on it too, so the
    // view's shared signal must follow.
    emit sourceIDChanged();
    emit viewChanged();
}

void ProductSpendChartViewModel::setSourceName(const QString& name) {
    if (name == sourceName_)
        return;
    sourceName_ = name;
    emit sourceNameChanged();
    emit viewChanged();
}

bool ProductSpendChartViewModel::available() const {
    if (!model())
        return false;
    const HistoryRange range = model()->selection().historyRange();
    // The bare id and name stand in when the range lists no such source; otherwise the listed
    // entry, with all its fields, is used.
    AISpend::Source source;
    source.id = sourceID_;
    source.name = sourceName_;
    for (const AISpend::Source& s : model()->charts().outsideCorvane(range))
        if (s.id == sourceID_)
            source = s;
    return model()->charts().productChartAvailable(source, range);
}

HistoryRange ProductSpendChartViewModel::range() const {
    return model() ? model()->selection().historyRange() : HistoryRange();
}

// An empty history stands for both no model and no data yet, so callers need loaded() to tell that
// from a real result.
UsageHistory ProductSpendChartViewModel::history() const {
    if (!model())
        return {};
    return model()
        ->charts()
        .productHistory(sourceID_, sourceName_, model()->selection().historyRange())
        .value_or(UsageHistory());
}

bool ProductSpendChartViewModel::loaded() const {
    return model() &&
           model()
               ->charts()
               .productHistory(sourceID_, sourceName_, model()->selection().historyRange())
               .has_value();
}

bool ProductSpendChartViewModel::failed() const {
    return model() && model()->charts().productChartFailed(model()->selection().historyRange());
}

bool ProductSpendChartViewModel::legendLoading() const {
    return model() &&
           model()->charts().productModelsPending(sourceID_, model()->selection().historyRange());
}

bool ProductSpendChartViewModel::showsNote() const {
    return model() && model()->selection().historyMetric() == HistoryMetric::tokens;
}

void ProductSpendChartViewModel::appeared() {
    load();
}

void ProductSpendChartViewModel::load() {
    if (!model())
        return;
    shownRange_ = model()->selection().historyRange();
    model()->spend().loadModelSpend(*shownRange_, sourceID_);
}

// Leaves the recorded range as it is, since the retry concerns the range already selected.
void ProductSpendChartViewModel::retry() {
    if (model())
        model()->history().retryProductChart(model()->selection().historyRange(), sourceID_);
}
