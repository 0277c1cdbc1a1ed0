/*
 * Applies the user's choices of range, grouping and metric to the selection and starts the reads
 * they need. A range that ends today goes through the streamed snapshot, falling back to separate
 * reads when that is unsupported; other ranges are read directly. Resting on a range in the picker
 * starts its reads early, after a short delay. Readers are registered with the gateway under names
 * that contain the range's key, and those names are how they are later ended or cancelled.
 */
#include "cli/CLIWorker.h"
#include "companion/Companion.h"
#include "companion/PanelRows.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// Choosing the history range, pre-loading a range while the pointer rests on it in the picker,
// reading a window that ends today through the streamed snapshot, and the chart's grouping,
// metric, lines and retries.

using Key = UsageReads::Key;

void Companion::openRangePicker() {
    panel_->setExtensionMode(QStringLiteral("range"));
}

// The picker closes even when the same range is chosen again, but nothing is then reloaded or
// counted.
void Companion::selectRange(const HistoryRange& range) {
    if (panel_->extensionMode() == QStringLiteral("range"))
        panel_->setExtensionMode(std::nullopt);
    if (range == selection_->historyRange())
        return;
    selection_->setPickedRange(true);
    // Must come before setHistoryRange: it captures the layout of the range being left, which the
    // rows keep while the new range loads.
    rows_->layouts().hold(rows_->spendLayout());
    selection_->setHistoryRange(range);
    services_.telemetry->count(QStringLiteral("range_selected"));
    // The preview's source makes the range; the live model reads it.
    if (preview_) {
        loadPreviewRange(range);
    } else {
        const Key key = scope_.keyOf(range);
        // Today needs no range read of usage; its spend and grouping reads are still requested
        // below.
        if (key != 1) {
            if (range.endsToday(scope_.now(), scope_.days())) {
                loadWindow(key);
            } else {
                usage_->loadRange(selection_->historyRange(), false);
                loadSideData();
            }
        }
        spend_->loadRange(range);
        loadGroupingReads(range, false);
    }
    // If nothing has to load, the held layout is dropped at once, so the rows take their new order
    // straight away.
    if (!rows_->harnessesLoading())
        rows_->layouts().release();
}

// Reads a window through the snapshot unless the snapshot is unsupported, there is no connection,
// a snapshot already accounts for the window, or its usage is loading or still fresh.
void Companion::loadWindow(Key days) {
    if (refreshLoop_->snapshotUnsupported() || !scope_.connected()) {
        usage_->loadRange(selection_->historyRange(), false);
        loadSideData();
        return;
    }
    const UsageState& usage = usage_->state();
    if (auto it = usage.snapshotWindows.find(days);
        it != usage.snapshotWindows.end() && it->second != 0)
        return;
    // A recorded load time alone is not enough: the range's usage must also be present, or the
    // window is read again.
    auto last = usage.lastRangeLoad.find(days);
    const bool fresh =
        usage.rangeUsage.count(days) &&
        scope_.secondsSince(last == usage.lastRangeLoad.end() ? QDateTime() : last->second) <
            RefreshSchedule::aiSpend();
    if (usage.loadingRange.count(days) || fresh) {
        // The window itself needs no new read, but the harnesses' own reads may, and they are
        // requested only for the range on show.
        if (scope_.shownKey() == days)
            usage_->loadHarnessReads(selection_->historyRange());
        return;
    }
    // The revision is taken now so that windowRead can tell whether it changed while the stream
    // ran. For 7 days the reader is named "window:7", and windowRead must build the same name to
    // end it.
    windowRead(days, harnessActions_->revision(),
               gateway_->newReader(QStringLiteral("window:") + QString::number(days)));
}

QCoro::Task<void> Companion::windowRead(Key days, int revision, std::shared_ptr<CLIWorker> worker) {
    // The model can be destroyed while the stream is awaited, so no member may be touched after
    // the wait until `self` has been checked.
    QPointer<Companion> self(this);
    std::exception_ptr error;
    try {
        auto stream = streamSnapshot(revision, worker, std::set<Key>{days});
        co_await stream;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    const QString reader = QStringLiteral("window:") + QString::number(days);
    if (error) {
        // An outdated CLI is remembered as lacking the snapshot, so later calls to loadWindow go
        // straight to the separate reads.
        if (CLIGateway::isOutdated(error)) {
            refreshLoop_->setSnapshotUnsupported();
            usage_->loadRange(selection_->historyRange(), false);
            // A failure counts against the range only if the read still matters; after a revision
            // change or a cancellation it is dropped.
            loadSideData();
        } else if (harnessActions_->revision() == revision && !worker->isCancelled()) {
            usage_->write([days](UsageState& state) { return state.failRange(days); });
        }
    }
    gateway_->endReader(reader, worker);
}

// Only one range is pre-loaded at a time: moving to another cancels the pending start and the old
// range's readers. The reads begin after 300 ms, so a pointer passing over the picker starts none.
void Companion::prefetchRange(const HistoryRange& range) {
    if (preview_) {
        loadPreviewRange(range);
        return;
    }
    const Key key = scope_.keyOf(range);
    if (prefetch_) {
        prefetch_->work.cancel();
        const Key old = prefetch_->key;
        // Readers of the range on show are spared, since the panel itself may be waiting for them.
        if (old != key && old != scope_.shownKey()) {
            const QString oldKey = QString::number(old);
            // The closing bar keeps keys apart: "tag:7|" does not match a reader whose name starts
            // with "tag:70|".
            const QString tags = QStringLiteral("tag:") + oldKey + QLatin1Char('|');
            gateway_->cancelReaders([&](const QString& reader) {
                return reader == QStringLiteral("range:") + oldKey ||
                       reader == QStringLiteral("spend:") + oldKey || reader.startsWith(tags);
            });
        }
    }
    QPointer<Companion> self(this);
    auto work = services_.scheduler->after(std::chrono::milliseconds(300), [self, range] {
        if (self)
            self->usage_->loadRange(range, false);
        if (self)
            self->spend_->loadRange(range);
        if (self)
            self->loadGroupingReads(range, true);
    });
    prefetch_ = Prefetch{key, work};
}

// Together with selectMetric this keeps the tokens metric away from groupings that have no tokens:
// here the metric gives way and falls back to cost.
void Companion::selectGrouping(const UsageGrouping& grouping) {
    if (panel_->extensionMode() == QStringLiteral("groupby"))
        panel_->setExtensionMode(std::nullopt);
    if (grouping == selection_->historyGrouping())
        return;
    selection_->setHistoryGrouping(grouping);
    if (!grouping.tokensAvailable())
        selection_->setHistoryMetric(HistoryMetric::cost);
    services_.telemetry->count(QStringLiteral("grouping_selected"));
    loadGroupingReads(selection_->historyRange(), false);
}

void Companion::selectMetric(HistoryMetric metric) {
    if (metric == selection_->historyMetric())
        return;
    selection_->setHistoryMetric(metric);
    // Here the grouping gives way instead. It is set directly, not through selectGrouping, so it
    // is not counted as the user's choice of grouping.
    if (metric == HistoryMetric::tokens && !selection_->historyGrouping().tokensAvailable()) {
        selection_->setHistoryGrouping(UsageGrouping::model());
        loadGroupingReads(selection_->historyRange(), false);
    }
}

void Companion::openGroupBy() {
    panel_->setExtensionMode(panel_->extensionMode() == QStringLiteral("groupby")
                                 ? std::nullopt
                                 : std::optional(QStringLiteral("groupby")));
}

void Companion::toggleGroup(const QString& id) {
    selection_->toggleGroup(id);
}

// Retries the grouping the chart reports for the range, which need not be the selected one, and
// requests only the reads behind that kind of chart.
void Companion::retryChart() {
    const HistoryRange range = selection_->historyRange();
    const UsageGrouping grouping = charts_->chartGrouping(range);
    switch (grouping.which()) {
    case UsageGrouping::Case::model:
    case UsageGrouping::Case::harness:
        usage_->loadRange(range, true);
        break;
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        // These charts combine several reads, so only those that are missing or unavailable are
        // requested again.
        if (!usage_->of(range))
            usage_->loadRange(range, true);
        const std::optional<AISpend>& base = spend_->state().aiSpend;
        if (!base || !base->isAvailable())
            spend_->loadBase(true);
        const ChartSpend spend = spend_->chartSpend(range);
        // `read` is looked at only when the kind is `use`; the order of the two tests matters.
        if (spend.kind != ChartSpend::Kind::use || !spend.read->isAvailable())
            spend_->loadRange(range, true);
        break;
    }
    case UsageGrouping::Case::tag:
        spend_->loadTagSpend(grouping.tagKey(), range, true);
        break;
    }
}

// The base spend is reloaded only if missing or unavailable, while the range's spend and the
// source's model spend are requested every time.
void Companion::retryProductChart(const HistoryRange& range, const QString& sourceID) {
    const std::optional<AISpend>& base = spend_->state().aiSpend;
    if (!base || !base->isAvailable())
        spend_->loadBase(true);
    spend_->loadRange(range, true);
    spend_->loadModelSpend(range, sourceID);
}
