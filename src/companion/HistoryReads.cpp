/*
 * Turns the user's choices in the usage history into reads, and adds the reads that go with a
 * refresh. A choice is first written to the selection, and then the usage, the spend and the
 * grouping reads for it are started. Ranges that end today go through the streamed snapshot where
 * the CLI supports it, others through plain range reads. The constructor's connections let the
 * refresh reads drive the same loading methods.
 */
#include "companion/HistoryReads.h"

#include "cli/CLIWorker.h"
#include "companion/CompanionServices.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/PreviewSource.h"
#include "companion/ReadScope.h"
#include "companion/RefreshLoop.h"
#include "companion/RefreshReads.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "usage/RefreshSchedule.h"
#include "usage/UsageHistory.h"

#include <QPointer>

HistoryReads::HistoryReads(const ReadScope& scope, PanelState& panel, UsageReads& usage,
                           SpendReads& spend, UsageCharts& charts, PanelRows& rows,
                           RefreshLoop& refreshLoop, RefreshReads& refreshReads,
                           CompanionTelemetry& telemetry, Scheduler& scheduler)
    : scope_(scope), panel_(panel), usage_(usage), spend_(spend), charts_(charts), rows_(rows),
      refreshLoop_(refreshLoop), refreshReads_(refreshReads), telemetry_(telemetry),
      scheduler_(scheduler) {
    // The reads beside a snapshot run twice: forced when it starts, and unforced once it has
    // landed.
    connect(&refreshReads, &RefreshReads::snapshotStarting, this,
            [this] { loadReadsBesideSnapshot(true); });
    connect(&refreshReads, &RefreshReads::snapshotLanded, this,
            [this] { loadReadsBesideSnapshot(false); });
    connect(&refreshReads, &RefreshReads::defaultRangeRead, this,
            &HistoryReads::decideDefaultRange);
    connect(&refreshReads, &RefreshReads::todayRead, this, &HistoryReads::loadSideData);
    connect(&usage, &UsageReads::weekChosen, this, [this] {
        scope_.selection->setHistoryRange(HistoryRange::week());
        loadSideData();
    });
}

HistoryReads::~HistoryReads() = default;

void HistoryReads::openRangePicker() {
    panel_.setExtensionMode(QStringLiteral("range"));
}

void HistoryReads::selectRange(const HistoryRange& range) {
    const ReadScope& scope = scope_;
    HistorySelection& selection = *scope.selection;
    PanelRows& rows = rows_;
    if (panel_.extensionMode() == QStringLiteral("range"))
        panel_.setExtensionMode(std::nullopt);
    // Choosing the range already shown only closes the picker.
    if (range == selection.historyRange())
        return;
    // Stops `decideDefaultRange` from moving the range afterwards.
    selection.setPickedRange(true);
    // Taken before the range changes, so the rows keep their present layout while the new range
    // loads.
    rows.layouts().hold(rows.spendLayout());
    selection.setHistoryRange(range);
    telemetry_.count(QStringLiteral("range_selected"));
    // The preview's source makes the range; the live model reads it.
    if (scope.preview) {
        loadPreviewRange(range);
    } else {
        const Key key = scope.keyOf(range);
        if (key != 1) {
            // A window that ends today can come from the snapshot. An earlier one needs its own
            // usage read and the side data.
            if (range.endsToday(scope.now(), scope.days())) {
                loadWindow(key);
            } else {
                usage_.loadRange(selection.historyRange(), false);
                loadSideData();
            }
        }
        spend_.loadRange(range);
        loadGroupingReads(range, false);
    }
    // With nothing left to wait for, the held layout is dropped at once.
    if (!rows.harnessesLoading())
        rows.layouts().release();
}

// Streams a window that ends today, or falls back to the plain read when there is no snapshot
// support or connection. It starts no stream when the window is already covered, loading or fresh.
void HistoryReads::loadWindow(Key days) {
    const ReadScope& scope = scope_;
    if (refreshLoop_.snapshotUnsupported() || !scope.connected()) {
        usage_.loadRange(scope.shown(), false);
        loadSideData();
        return;
    }
    const UsageState& usage = usage_.state();
    if (auto it = usage.snapshotWindows.find(days);
        it != usage.snapshotWindows.end() && it->second != 0)
        return;
    // Fresh needs both: usage stored for the window, and a last load younger than the AI spend
    // interval.
    const bool fresh = usage.rangeUsage.count(days) &&
                       scope.ageOf(usage.lastRangeLoad, days) < RefreshSchedule::aiSpend();
    if (usage.loadingRange.count(days) || fresh) {
        // The usage needs no new read here, but the harness reads of the window on show may still
        // be due.
        if (scope.shownKey() == days)
            usage_.loadHarnessReads(scope.shown());
        return;
    }
    // The reader's name carries the window, such as "window:7", and `windowRead` builds the same
    // name to end it.
    windowRead(days, scope.revision(),
               scope.gateway->newReader(QStringLiteral("window:") + QString::number(days)));
}

QCoro::Task<void> HistoryReads::windowRead(Key days, int revision,
                                           std::shared_ptr<CLIWorker> worker) {
    QPointer<HistoryReads> self(this);
    std::exception_ptr error;
    try {
        // Asks the snapshot for this one window only.
        auto stream = refreshReads_.streamSnapshot(revision, worker, std::set<Key>{days});
        co_await stream;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    const ReadScope& scope = scope_;
    const QString reader = QStringLiteral("window:") + QString::number(days);
    if (error) {
        if (CLIGateway::isOutdated(error)) {
            // From here on `loadWindow` takes the plain read straight away, so an outdated CLI is
            // not asked for a snapshot again.
            refreshLoop_.setSnapshotUnsupported();
            usage_.loadRange(scope.shown(), false);
            // A cancelled read, or one from an earlier revision, must not mark the range as
            // failed.
            loadSideData();
        } else if (scope.revision() == revision && !worker->isCancelled()) {
            usage_.write([days](UsageState& state) { return state.failRange(days); });
        }
    }
    scope.gateway->endReader(reader, worker);
}

// Waits 300 ms before reading, so a pointer that only passes over a range starts nothing. Each
// call replaces the pending one.
void HistoryReads::prefetchRange(const HistoryRange& range) {
    const ReadScope& scope = scope_;
    if (scope.preview) {
        loadPreviewRange(range);
        return;
    }
    const Key key = scope.keyOf(range);
    if (prefetch_) {
        prefetch_->work.cancel();
        const Key old = prefetch_->key;
        // Cancelling the timer does not stop reads already under way. They are cancelled here,
        // unless their range is the new one or the one on show, which still needs them.
        if (old != key && old != scope.shownKey()) {
            const QString oldKey = QString::number(old);
            // The closing "|" keeps key 7 from also matching the readers of key 70: "tag:7|" is no
            // prefix of "tag:70|".
            const QString tags = QStringLiteral("tag:") + oldKey + QLatin1Char('|');
            scope.gateway->cancelReaders([&](const QString& reader) {
                return reader == QStringLiteral("range:") + oldKey ||
                       reader == QStringLiteral("spend:") + oldKey || reader.startsWith(tags);
            });
        }
    }
    QPointer<HistoryReads> self(this);
    // The handle is kept in `prefetch_` for the next call. The object is checked before each load,
    // as it may be gone when the timer fires.
    auto work = scheduler_.after(std::chrono::milliseconds(300), [self, range] {
        if (self)
            self->usage_.loadRange(range, false);
        if (self)
            self->spend_.loadRange(range);
        if (self)
            self->loadGroupingReads(range, true);
    });
    prefetch_ = Prefetch{key, work};
}

void HistoryReads::selectGrouping(const UsageGrouping& grouping) {
    HistorySelection& selection = *scope_.selection;
    if (panel_.extensionMode() == QStringLiteral("groupby"))
        panel_.setExtensionMode(std::nullopt);
    if (grouping == selection.historyGrouping())
        return;
    selection.setHistoryGrouping(grouping);
    // Keeps the metric and the grouping compatible: a grouping without tokens falls back to cost.
    // `selectMetric` settles the same conflict from the other side.
    if (!grouping.tokensAvailable())
        selection.setHistoryMetric(HistoryMetric::cost);
    telemetry_.count(QStringLiteral("grouping_selected"));
    loadGroupingReads(selection.historyRange(), false);
}

void HistoryReads::selectMetric(HistoryMetric metric) {
    HistorySelection& selection = *scope_.selection;
    if (metric == selection.historyMetric())
        return;
    selection.setHistoryMetric(metric);
    // The metric just chosen wins, so the grouping gives way and goes back to by model, whose
    // reads are then started.
    if (metric == HistoryMetric::tokens && !selection.historyGrouping().tokensAvailable()) {
        selection.setHistoryGrouping(UsageGrouping::model());
        loadGroupingReads(selection.historyRange(), false);
    }
}

void HistoryReads::openGroupBy() {
    PanelState& panel = panel_;
    panel.setExtensionMode(panel.extensionMode() == QStringLiteral("groupby")
                               ? std::nullopt
                               : std::optional(QStringLiteral("groupby")));
}

void HistoryReads::toggleGroup(const QString& id) {
    scope_.selection->toggleGroup(id);
}

void HistoryReads::retryChart() {
    UsageReads& usage = usage_;
    SpendReads& spend = spend_;
    const HistoryRange range = scope_.shown();
    // Asks the chart for its grouping in this range instead of taking the chosen one from the
    // selection.
    const UsageGrouping grouping = charts_.chartGrouping(range);
    switch (grouping.which()) {
    case UsageGrouping::Case::model:
    case UsageGrouping::Case::harness:
        usage.loadRange(range, true);
        break;
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        // These charts draw on three reads: the range's usage, the base spend and the range's
        // spend. Only those missing or unavailable are repeated, all of them forced.
        if (!usage.of(range))
            usage.loadRange(range, true);
        const std::optional<AISpend>& base = spend.state().aiSpend;
        if (!base || !base->isAvailable())
            spend.loadBase(true);
        const ChartSpend chart = spend.chartSpend(range);
        if (chart.kind != ChartSpend::Kind::use || !chart.read->isAvailable())
            spend.loadRange(range, true);
        break;
    }
    case UsageGrouping::Case::tag:
        spend.loadTagSpend(grouping.tagKey(), range, true);
        break;
    }
}

void HistoryReads::retryProductChart(const HistoryRange& range, const QString& sourceID) {
    SpendReads& spend = spend_;
    const std::optional<AISpend>& base = spend.state().aiSpend;
    if (!base || !base->isAvailable())
        spend.loadBase(true);
    // Unlike the base spend, the range's spend is read again even when it is available.
    spend.loadRange(range, true);
    spend.loadModelSpend(range, sourceID);
}

// Every path ends by marking the default range as decided. Without the month's usage
// `checkedDefaultRange` is left untouched; with the month but no week it is set and the range
// stays.
void HistoryReads::decideDefaultRange(const std::optional<Usage>& month,
                                      const std::optional<Usage>& week) {
    UsageReads& usage = usage_;
    HistorySelection& selection = *scope_.selection;
    auto decided = [&usage] {
        usage.change(UsageReads::Field::defaultRangeDecided,
                     [](UsageState& state) { state.defaultRangeDecided = true; });
    };
    if (!month) {
        decided();
        return;
    }
    usage.bookkeeping().checkedDefaultRange = true;
    if (!week) {
        decided();
        return;
    }
    // Moves to the week only when the user has picked nothing and the month's history days make it
    // the initial range.
    if (!selection.pickedRange() &&
        HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week()) {
        // Set before the loads, because `loadGroupingReads` skips the harness totals of a range
        // that is not on show.
        selection.setHistoryRange(HistoryRange::week());
        spend_.loadRange(HistoryRange::week());
        loadGroupingReads(HistoryRange::week(), false);
    }
    decided();
}

void HistoryReads::loadSideData() {
    const ReadScope& scope = scope_;
    // Comes first so that the reads below work with the current day.
    refreshReads_.rollOverDay();
    spend_.loadBase();
    // Today is read whatever is on show. Key 1 adds no second entry, while with key 7 both ranges
    // are read.
    std::vector<HistoryRange> ranges{HistoryRange::today()};
    if (scope.shownKey() != 1)
        ranges.push_back(scope.shown());
    for (const HistoryRange& r : ranges)
        usage_.loadHarnessReads(r);
    loadSpendSideData();
    refreshReads_.loadAgentReads();
}

void HistoryReads::loadReadsBesideSnapshot(bool force) {
    const ReadScope& scope = scope_;
    if (!scope.canRead())
        return;
    spend_.loadBase();
    // A range that ends today is left to the snapshot; an earlier one has to be read here.
    if (!scope.shown().endsToday(scope.now(), scope.days())) {
        usage_.loadRange(scope.shown(), force);
        usage_.loadHarnessReads(scope.shown());
    }
    loadSpendSideData();
}

// Loads the tag keys for the range, then only what the chosen grouping needs: tag spend, or
// harness totals for the harness and product groupings.
void HistoryReads::loadGroupingReads(const HistoryRange& range, bool prefetch) {
    const ReadScope& scope = scope_;
    if (!scope.canRead())
        return;
    spend_.loadTagKeys(range);
    const UsageGrouping grouping = scope.selection->historyGrouping();
    if (grouping.which() == UsageGrouping::Case::tag)
        spend_.loadTagSpend(grouping.tagKey(), range, false);
    if (grouping == UsageGrouping::harness() || grouping == UsageGrouping::product()) {
        const Key key = scope.keyOf(range);
        const UsageState& usage = usage_.state();
        // Totals already stored are not read again, nor are they asked for once marked
        // unsupported.
        if (usage.harnessGroupUsage.count(key) || usage.harnessTotalsUnsupported)
            return;
        // A range not on show gets its totals only as a prefetch.
        if (!prefetch && key != scope.shownKey())
            return;
        usage_.loadHarnessTotals(range);
    }
}

// With a seven-day range on show, today's call still loads its tag keys and any tag spend but
// stops before the harness totals, which the second call loads for the shown range.
void HistoryReads::loadSpendSideData() {
    const ReadScope& scope = scope_;
    loadGroupingReads(HistoryRange::today(), false);
    if (scope.shownKey() != 1)
        loadGroupingReads(scope.shown(), false);
    spend_.loadModelSpend(scope.shown(), std::nullopt);
}

void HistoryReads::loadPreviewRange(const HistoryRange& range) {
    const ReadScope& scope = scope_;
    const Key key = scope.keyOf(range);
    UsageReads& usage = usage_;
    // A range is made once and then kept. If the sample yields nothing, no entry is stored and the
    // next call asks again.
    if (!scope.preview || key == 1 || usage.state().rangeUsage.count(key))
        return;
    std::optional<Usage> made = scope.preview->rangeUsage(range, scope.now(), scope.days());
    usage.change(UsageReads::Field::rangeUsage, [&](UsageState& s) {
        if (made)
            s.rangeUsage.insert_or_assign(key, *made);
        else
            s.rangeUsage.erase(key);
    });
}
