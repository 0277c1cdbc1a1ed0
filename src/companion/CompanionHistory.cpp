#include "cli/CLIWorker.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// Choosing the history range, pre-loading a range while the pointer rests on it in the picker,
// and reading a window that ends today through the streamed snapshot.

void Companion::openRangePicker() {
    panel_->setExtensionMode(QStringLiteral("range"));
}

void Companion::selectRange(const HistoryRange& range) {
    if (panel_->extensionMode() == QStringLiteral("range"))
        panel_->setExtensionMode(std::nullopt);
    if (range == selection_->historyRange())
        return;
    selection_->setPickedRange(true);
    layouts_.hold(spendLayout());
    selection_->setHistoryRange(range);
    services_.telemetry->count(QStringLiteral("range_selected"));
    // The preview's source makes the range; the live model reads it.
    if (preview_) {
        loadPreviewRange(range);
    } else {
        const Key key = keyOf(range);
        if (key != 1) {
            if (range.endsToday(now(), calendar())) {
                loadWindow(key);
            } else {
                loadRange(selection_->historyRange(), false);
                loadSideData();
            }
        }
        loadRangeSpend(range);
        loadGroupingReads(range, false);
    }
    if (!harnessesLoading())
        layouts_.release();
}

void Companion::loadWindow(Key days) {
    if (refreshLoop_->snapshotUnsupported() || !isConnected()) {
        loadRange(selection_->historyRange(), false);
        loadSideData();
        return;
    }
    if (auto it = usage_.snapshotWindows.find(days);
        it != usage_.snapshotWindows.end() && it->second != 0)
        return;
    auto last = usage_.lastRangeLoad.find(days);
    const bool fresh =
        usage_.rangeUsage.count(days) &&
        secondsSince(last == usage_.lastRangeLoad.end() ? QDateTime() : last->second) <
            RefreshSchedule::aiSpend();
    if (usage_.loadingRange.count(days) || fresh) {
        if (keyOf(selection_->historyRange()) == days)
            loadHarnessReads(selection_->historyRange());
        return;
    }
    windowRead(days, harnessActions_->revision(),
               gateway_->newReader(QStringLiteral("window:") + QString::number(days)));
}

QCoro::Task<void> Companion::windowRead(Key days, int revision, std::shared_ptr<CLIWorker> worker) {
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
        if (CLIGateway::isOutdated(error)) {
            refreshLoop_->setSnapshotUnsupported();
            loadRange(selection_->historyRange(), false);
            loadSideData();
        } else if (harnessActions_->revision() == revision && !worker->isCancelled()) {
            announce(usage_.failRange(days));
        }
    }
    gateway_->endReader(reader, worker);
}

void Companion::prefetchRange(const HistoryRange& range) {
    if (preview_) {
        loadPreviewRange(range);
        return;
    }
    const Key key = keyOf(range);
    if (prefetch_) {
        prefetch_->work.cancel();
        const Key old = prefetch_->key;
        if (old != key && old != keyOf(selection_->historyRange())) {
            const QString oldKey = QString::number(old);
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
            self->loadRange(range, false);
        if (self)
            self->loadRangeSpend(range);
        if (self)
            self->loadGroupingReads(range, true);
    });
    prefetch_ = Prefetch{key, work};
}
