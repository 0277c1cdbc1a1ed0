#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// Usage split by harness (one read for all), per harness and per API key, and the reads a
// chart grouping needs.

bool Companion::applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome, bool cached) {
    const HarnessTotals* totals = outcome.get();
    if (!totals) {
        if (cached)
            return false;
        lastHarnessTotals_.erase(days);
        if (harnessTotals_.count(days))
            staleHarnessTotals_.insert(days);
        return false;
    }
    auto rows = totals->byHarness();
    if (!rows) {
        if (!cached)
            harnessTotalsUnsupported_ = true;
        return false;
    }
    update(Field::harnessTotals, harnessTotals_,
           [&](auto& map) { map.insert_or_assign(days, *rows); });
    if (!cached) {
        lastHarnessTotals_[days] = now();
        staleHarnessTotals_.erase(days);
        rememberHarnessLayout();
    }
    return true;
}

bool Companion::applyHarnessUsage(const QString& harness, Key days,
                                  const ValueOrError<Usage>& outcome, bool cached) {
    const Usage* usage = outcome.get();
    const QString key = usageKey(harness, days);
    if (!usage && cached)
        return false;
    if (!usage) {
        update(Field::usageErrors, usageErrors_, [&](auto& map) {
            map.insert_or_assign(key, QStringLiteral("Harness usage is unavailable."));
        });
    } else {
        if (days == 1)
            update(Field::harnessUsage, harnessUsage_,
                   [&](auto& map) { map.insert_or_assign(harness, *usage); });
        else
            update(Field::rangeHarnessUsage, rangeHarnessUsage_,
                   [&](auto& map) { map[days].insert_or_assign(harness, *usage); });
        harnessCharts_.clear();
        if (usageErrors_.count(key))
            update(Field::usageErrors, usageErrors_, [&](auto& map) { map.erase(key); });
        if (cached)
            return true;
    }
    lastHarnessUsage_[key] = now();
    rememberHarnessLayout();
    return usage != nullptr;
}

void Companion::loadHarnessTotals(const HistoryRange& range) {
    const Key key = keyOf(range);
    if (isPreview_ || quitting_ || !isConnected() || loadingTotals_.count(key))
        return;
    loadingTotals_.insert(key);
    lastHarnessTotals_[key] = now();
    auto worker = gateway_->newReader(QStringLiteral("totals:") + QString::number(key));
    totalsRead(range, key, worker, signedInUser());
}

QCoro::Task<void> Companion::totalsRead(HistoryRange range, Key key,
                                        std::shared_ptr<CLIWorker> worker,
                                        std::optional<QString> account) {
    QPointer<Companion> self(this);
    QStringList arguments = Command::harnessTotals(range.usageArguments(now(), calendar()));
    auto reading = gateway_->attempt(arguments, worker, 55, true);
    ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    std::exception_ptr error = reply.error();
    if (!self)
        co_return;

    std::optional<HarnessTotals> totals;
    if (bytes) {
        try {
            totals = CLIGateway::decodeReply<HarnessTotals>(*bytes);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (bytes && signedInUser() != account) {
        // Another account's reply.
    } else if (totals) {
        if (auto rows = totals->byHarness()) {
            update(Field::harnessTotals, harnessTotals_,
                   [&](auto& map) { map.insert_or_assign(key, *rows); });
            staleHarnessTotals_.erase(key);
            try {
                Usage grouped = CLIGateway::decodeReply<Usage>(*bytes);
                update(Field::harnessGroupUsage, harnessGroupUsage_,
                       [&](auto& map) { map.insert_or_assign(key, grouped); });
                grouped_.clear();
                update(Field::harnessGroupFailed, harnessGroupFailed_,
                       [key](auto& set) { set.erase(key); });
            } catch (...) {
                if (!harnessGroupUsage_.count(key))
                    update(Field::harnessGroupFailed, harnessGroupFailed_,
                           [key](auto& set) { set.insert(key); });
            }
            rememberHarnessLayout();
        } else {
            harnessTotalsUnsupported_ = true;
        }
    } else if (CLIGateway::rejectsArguments(error)) {
        harnessTotalsUnsupported_ = true;
    } else {
        lastHarnessTotals_.erase(key);
        if (harnessTotals_.count(key))
            staleHarnessTotals_.insert(key);
        if (!harnessGroupUsage_.count(key) && !worker->isCancelled())
            update(Field::harnessGroupFailed, harnessGroupFailed_,
                   [key](auto& set) { set.insert(key); });
    }
    loadingTotals_.erase(key);
    gateway_->endReader(QStringLiteral("totals:") + QString::number(key), worker);
    loadHarnessDetails(range);
}

void Companion::loadHarnessReads(const HistoryRange& range) {
    if (harnessTotalsUnsupported_) {
        loadHarnessDetails(range);
        return;
    }
    const Key key = keyOf(range);
    auto last = lastHarnessTotals_.find(key);
    double age = last == lastHarnessTotals_.end() ? 1e18 : secondsSince(last->second);
    if (age > RefreshSchedule::usageAge(visible_))
        loadHarnessTotals(range);
    else if (!loadingTotals_.count(key))
        loadHarnessDetails(range);
}

void Companion::loadHarnessDetails(const HistoryRange& range) {
    const double limit = RefreshSchedule::usageAge(visible_);
    const Key key = keyOf(range);
    for (const Harness& h : displayHarnesses()) {
        if (!h.installed && !h.connected)
            continue;
        auto last = lastHarnessUsage_.find(usageKey(h.harness, key));
        double age = last == lastHarnessUsage_.end() ? 1e18 : secondsSince(last->second);
        if (age > limit)
            loadHarnessUsage(h.harness, range);
    }
}

void Companion::loadHarnessUsage(const QString& harness, const HistoryRange& range) {
    const Key key = keyOf(range);
    const QString usage = usageKey(harness, key);
    if (isPreview_ || loadingUsage_.count(usage) || !isConnected())
        return;
    update(Field::loadingUsage, loadingUsage_, [&](auto& set) { set.insert(usage); });
    if (usageErrors_.count(usage))
        update(Field::usageErrors, usageErrors_, [&](auto& map) { map.erase(usage); });
    lastHarnessUsage_[usage] = now();
    auto worker = gateway_->newReader(QStringLiteral("usage:") + usage);
    harnessUsageRead(harness, key, usage, worker, signedInUser(), range);
}

QCoro::Task<void> Companion::harnessUsageRead(QString harness, Key key, QString usage,
                                              std::shared_ptr<CLIWorker> worker,
                                              std::optional<QString> account, HistoryRange range) {
    QPointer<Companion> self(this);
    QStringList arguments = Command::usage(range.usageArguments(now(), calendar()), harness);
    auto reading = gateway_->attempt(arguments, worker, 55, true);
    ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    std::exception_ptr error = reply.error();
    if (!self)
        co_return;
    if (!(bytes && signedInUser() != account)) {
        if (bytes) {
            try {
                applyHarnessUsage(harness, key, CLIGateway::decodeReply<Usage>(*bytes), false);
            } catch (...) {
                applyHarnessUsage(harness, key, std::current_exception(), false);
            }
        } else {
            applyHarnessUsage(harness, key, error, false);
        }
    }
    update(Field::loadingUsage, loadingUsage_, [&](auto& set) { set.erase(usage); });
    gateway_->endReader(QStringLiteral("usage:") + usage, worker);
}

void Companion::loadKeyTotals() {
    const HistoryRange range = historyRange_;
    const Key key = keyOf(range);
    if (isPreview_ || !isConnected() || loadingKeyTotals_.count(key))
        return;
    auto last = lastKeyTotals_.find(key);
    if (last != lastKeyTotals_.end() &&
        !(secondsSince(last->second) > RefreshSchedule::usageAge(visible_)))
        return;
    loadingKeyTotals_.insert(key);
    auto worker = gateway_->newReader(QStringLiteral("keys:") + QString::number(key));
    keyTotalsRead(range, key, worker, signedInUser());
}

QCoro::Task<void> Companion::keyTotalsRead(HistoryRange range, Key key,
                                           std::shared_ptr<CLIWorker> worker,
                                           std::optional<QString> account) {
    QPointer<Companion> self(this);
    QStringList arguments = Command::keyTotals(range.usageArguments(now(), calendar()));
    auto reading = gateway_->attempt(arguments, worker, 55, true);
    const ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    if (!self)
        co_return;
    if (bytes && signedInUser() == account) {
        try {
            Usage usage = CLIGateway::decodeReply<Usage>(*bytes);
            update(Field::keyTotals, keyTotals_, [&](auto& map) {
                map.insert_or_assign(key, usage.groups.value_or(std::vector<Usage::GroupSpend>{}));
            });
            lastKeyTotals_[key] = now();
        } catch (...) {
        }
    }
    loadingKeyTotals_.erase(key);
    gateway_->endReader(QStringLiteral("keys:") + QString::number(key), worker);
}

void Companion::loadGroupingReads(const HistoryRange& range, bool prefetch) {
    if (isPreview_ || !isConnected())
        return;
    loadTagKeys(range);
    const UsageGrouping grouping = historyGrouping();
    if (grouping.which() == UsageGrouping::Case::tag)
        loadTagSpend(grouping.tagKey(), range, false);
    if (grouping == UsageGrouping::harness() || grouping == UsageGrouping::product()) {
        const Key key = keyOf(range);
        if (harnessGroupUsage_.count(key) || harnessTotalsUnsupported_)
            return;
        if (!prefetch && key != keyOf(historyRange_))
            return;
        loadHarnessTotals(range);
    }
}

void Companion::loadSpendSideData() {
    loadGroupingReads(HistoryRange::today(), false);
    if (keyOf(historyRange_) != 1)
        loadGroupingReads(historyRange_, false);
    loadModelSpend(historyRange_, std::nullopt);
}
