#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// The first range to show, the reads of one range, and the reads that accompany a refresh.

void Companion::decideDefaultRange(const std::optional<Usage>& month,
                                   const std::optional<Usage>& week) {
    if (!month) {
        publish(Field::defaultRangeDecided, defaultRangeDecided_, true);
        return;
    }
    checkedDefaultRange_ = true;
    if (!week) {
        publish(Field::defaultRangeDecided, defaultRangeDecided_, true);
        return;
    }
    if (!pickedRange_ &&
        HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week()) {
        publish(Field::historyRange, historyRange_, HistoryRange::week());
        if (!isPreview_) {
            loadRangeSpend(HistoryRange::week());
            loadGroupingReads(HistoryRange::week(), false);
        }
    }
    publish(Field::defaultRangeDecided, defaultRangeDecided_, true);
}

void Companion::chooseDefaultRange() {
    if (checkedDefaultRange_ || pickedRange_ || isPreview_ || !isConnected())
        return;
    checkedDefaultRange_ = true;
    auto month = gateway_->newReader(QStringLiteral("range-default"));
    auto week = gateway_->newReader(QStringLiteral("range-default-7"));
    defaultRangeProbe(month, week, signedInUser(), keyOf(HistoryRange::week()));
}

QCoro::Task<void> Companion::defaultRangeProbe(std::shared_ptr<CLIWorker> monthWorker,
                                               std::shared_ptr<CLIWorker> weekWorker,
                                               std::optional<QString> user, Key weekKey) {
    QPointer<Companion> self(this);
    auto monthRun = gateway_->run(Command::usageDays(30), monthWorker, {.background = true});
    auto weekRun =
        gateway_->run(Command::usage(HistoryRange::week().usageArguments(now(), calendar())),
                      weekWorker, {.background = true});
    std::optional<Usage> month, week;
    try {
        QByteArray bytes = co_await monthRun;
        month = CLIGateway::decodeReply<Usage>(bytes);
    } catch (...) {
    }
    try {
        QByteArray bytes = co_await weekRun;
        week = CLIGateway::decodeReply<Usage>(bytes);
    } catch (...) {
    }
    if (!self)
        co_return;

    if (!month) {
        checkedDefaultRange_ = false; // a later refresh probes again
        if (signedInUser() == user)
            publish(Field::defaultRangeDecided, defaultRangeDecided_, true);
    } else if (signedInUser() != user) {
        checkedDefaultRange_ = false;
    } else {
        storeRange(30, *month);
        if (week && weekKey != 1)
            storeRange(weekKey, *week);
        if (!pickedRange_ &&
            HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week()) {
            publish(Field::historyRange, historyRange_, HistoryRange::week());
            loadSideData();
        }
        publish(Field::defaultRangeDecided, defaultRangeDecided_, true);
    }
    gateway_->endReader(QStringLiteral("range-default"), monthWorker);
    gateway_->endReader(QStringLiteral("range-default-7"), weekWorker);
}

void Companion::storeRange(Key key, const Usage& usage) {
    update(Field::rangeUsage, rangeUsage_, [&](auto& map) { map.insert_or_assign(key, usage); });
    histories_.clear();
    grouped_.clear();
    update(Field::rangeFailed, rangeFailed_, [key](auto& set) { set.erase(key); });
    update(Field::cachedUsage, cachedUsage_, [key](auto& set) { set.erase(key); });
    lastRangeLoad_[key] = now();
}

void Companion::failRange(Key key) {
    update(Field::cachedUsage, cachedUsage_, [key](auto& set) { set.erase(key); });
    if (!rangeUsage_.count(key))
        update(Field::rangeFailed, rangeFailed_, [key](auto& set) { set.insert(key); });
}

void Companion::loadRange(std::optional<HistoryRange> range, bool force) {
    HistoryRange r = range.value_or(historyRange_);
    Key k = keyOf(r);
    if (k == 1 || isPreview_ || !isConnected() || loadingRange_.count(k))
        return;
    if (!force && rangeUsage_.count(k)) {
        auto last = lastRangeLoad_.find(k);
        if (last != lastRangeLoad_.end() && secondsSince(last->second) < RefreshSchedule::open())
            return;
    }
    update(Field::loadingRange, loadingRange_, [k](auto& set) { set.insert(k); });
    auto worker = gateway_->newReader(QStringLiteral("range:") + QString::number(k));
    rangeRead(r, k, worker, signedInUser());
}

QCoro::Task<void> Companion::rangeRead(HistoryRange range, Key key,
                                       std::shared_ptr<CLIWorker> worker,
                                       std::optional<QString> user) {
    QPointer<Companion> self(this);
    const QDateTime moment = now();
    const Calendar days = calendar();
    auto reading =
        gateway_->attempt(Command::usage(range.usageArguments(moment, days)), worker, 55, true);
    ValueOrError<QByteArray> output = co_await reading;
    if (!self)
        co_return;

    // An older CLI that refuses the range's arguments: the 30-day read, cut to the range.
    if (CLIGateway::rejectsArguments(output.error()) && range.endsToday(moment, days) &&
        range.days(moment, days) < 30) {
        try {
            auto read = gateway_->run(Command::usageDays(30), worker, {.background = true});
            QByteArray month = co_await read;
            output = Usage::trimmed(month, range.dates(moment, days));
        } catch (...) {
            output = std::current_exception();
        }
        if (!self)
            co_return;
    }

    const std::exception_ptr& error = output.error();
    if (output.ok()) {
        if (signedInUser() == user) {
            try {
                storeRange(key, CLIGateway::decodeReply<Usage>(output.value()));
            } catch (...) {
                if (!worker->isCancelled())
                    failRange(key);
            }
        }
    } else if (error && !CLIGateway::wasCancelled(error) && !worker->isCancelled()) {
        failRange(key);
    }
    update(Field::loadingRange, loadingRange_, [key](auto& set) { set.erase(key); });
    gateway_->endReader(QStringLiteral("range:") + QString::number(key), worker);
}

void Companion::loadSideData() {
    rollOverDay();
    loadAISpend();
    std::vector<HistoryRange> ranges{HistoryRange::today()};
    if (keyOf(historyRange_) != 1)
        ranges.push_back(historyRange_);
    for (const HistoryRange& r : ranges)
        loadHarnessReads(r);
    loadSpendSideData();
    for (const Harness& h : displayHarnesses()) {
        if (!h.connected || !choosesWorkloads(h.harness))
            continue;
        auto last = workloads_->lastStrategies().find(h.harness);
        bool quiet = !workloads_->strategySets().count(h.harness) ||
                     last == workloads_->lastStrategies().end() ||
                     secondsSince(last->second) > RefreshSchedule::slowData();
        loadStrategies(h.harness, quiet);
    }
    prefetchModelCatalogs();
}

void Companion::loadReadsBesideSnapshot(bool force) {
    if (!isConnected() || isPreview_)
        return;
    loadAISpend();
    if (!historyRange_.endsToday(now(), calendar())) {
        loadRange(historyRange_, force);
        loadHarnessReads(historyRange_);
    }
    loadSpendSideData();
}
