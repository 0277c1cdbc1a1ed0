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
        publish(Field::defaultRangeDecided, usage_.defaultRangeDecided, true);
        return;
    }
    usage_.checkedDefaultRange = true;
    if (!week) {
        publish(Field::defaultRangeDecided, usage_.defaultRangeDecided, true);
        return;
    }
    if (!selection_->pickedRange() &&
        HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week()) {
        selection_->setHistoryRange(HistoryRange::week());
        loadRangeSpend(HistoryRange::week());
        loadGroupingReads(HistoryRange::week(), false);
    }
    publish(Field::defaultRangeDecided, usage_.defaultRangeDecided, true);
}

void Companion::chooseDefaultRange() {
    if (usage_.checkedDefaultRange || selection_->pickedRange() || !canRead())
        return;
    usage_.checkedDefaultRange = true;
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
        usage_.checkedDefaultRange = false; // a later refresh probes again
        if (signedInUser() == user)
            publish(Field::defaultRangeDecided, usage_.defaultRangeDecided, true);
    } else if (signedInUser() != user) {
        usage_.checkedDefaultRange = false;
    } else {
        announce(usage_.storeRange(30, *month, now()));
        if (week && weekKey != 1)
            announce(usage_.storeRange(weekKey, *week, now()));
        if (!selection_->pickedRange() &&
            HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week()) {
            selection_->setHistoryRange(HistoryRange::week());
            loadSideData();
        }
        publish(Field::defaultRangeDecided, usage_.defaultRangeDecided, true);
    }
    gateway_->endReader(QStringLiteral("range-default"), monthWorker);
    gateway_->endReader(QStringLiteral("range-default-7"), weekWorker);
}

void Companion::loadRange(std::optional<HistoryRange> range, bool force) {
    HistoryRange r = range.value_or(selection_->historyRange());
    Key k = keyOf(r);
    if (k == 1 || !canRead() || usage_.loadingRange.count(k))
        return;
    if (!force && usage_.rangeUsage.count(k)) {
        auto last = usage_.lastRangeLoad.find(k);
        if (last != usage_.lastRangeLoad.end() &&
            secondsSince(last->second) < RefreshSchedule::open())
            return;
    }
    update(Field::loadingRange, usage_.loadingRange, [k](auto& set) { set.insert(k); });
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
                announce(
                    usage_.storeRange(key, CLIGateway::decodeReply<Usage>(output.value()), now()));
            } catch (...) {
                if (!worker->isCancelled())
                    announce(usage_.failRange(key));
            }
        }
    } else if (error && !CLIGateway::wasCancelled(error) && !worker->isCancelled()) {
        announce(usage_.failRange(key));
    }
    update(Field::loadingRange, usage_.loadingRange, [key](auto& set) { set.erase(key); });
    gateway_->endReader(QStringLiteral("range:") + QString::number(key), worker);
}

void Companion::loadSideData() {
    rollOverDay();
    loadAISpend();
    std::vector<HistoryRange> ranges{HistoryRange::today()};
    if (keyOf(selection_->historyRange()) != 1)
        ranges.push_back(selection_->historyRange());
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
    if (!canRead())
        return;
    loadAISpend();
    if (!selection_->historyRange().endsToday(now(), calendar())) {
        loadRange(selection_->historyRange(), force);
        loadHarnessReads(selection_->historyRange());
    }
    loadSpendSideData();
}
