/*
 * Each load function checks whether a read is allowed and due, marks it as loading and starts a
 * coroutine that awaits the CLI and writes the result back. The combined totals read comes first
 * and the per-harness reads follow when it ends; a CLI that cannot give combined totals is
 * remembered, and loadHarnessReads then goes straight to the per-harness reads. Coroutines test
 * self after the wait, compare the account noted at the start with the current one, and clear the
 * loading mark on the way out.
 */
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// Usage split by harness (one read for all), per harness and per API key, and the reads a
// chart grouping needs.

bool Companion::applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome, bool cached) {
    // The usage state does the writing and reports which fields it touched, whether the result was
    // live and whether it was taken. The fields are announced before the layout is remembered, so
    // the layout is worked out from memos that are already fresh.
    UsageState::Applied applied = usage_.applyTotals(days, outcome, cached, now());
    announce(applied.written);
    if (applied.live)
        rememberHarnessLayout();
    return applied.taken;
}

bool Companion::applyHarnessUsage(const QString& harness, Key days,
                                  const ValueOrError<Usage>& outcome, bool cached) {
    UsageState::Applied applied = usage_.applyHarnessUsage(harness, days, outcome, cached, now());
    announce(applied.written);
    if (applied.live)
        rememberHarnessLayout();
    return applied.taken;
}

void Companion::loadHarnessTotals(const HistoryRange& range) {
    const Key key = keyOf(range);
    if (quitting_ || !canRead() || usage_.loadingTotals.count(key))
        return;
    usage_.loadingTotals.insert(key);
    // Noted at the start, so the age check in loadHarnessReads sees a recent time while the read
    // is still running. A failed read removes it again.
    usage_.lastHarnessTotals[key] = now();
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
            // A reply that cannot be decoded leaves totals empty and puts the decoding error in
            // place of the reply's own, so it is handled below like a failed run.
            totals = CLIGateway::decodeReply<HarnessTotals>(*bytes);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (bytes && signedInUser() != account) {
        // Another account's reply.
    } else if (totals) {
        // A reply that decodes but has no split by harness counts as unsupported, just like a CLI
        // that rejects the arguments.
        if (auto rows = totals->byHarness()) {
            update(Field::harnessTotals, usage_.harnessTotals,
                   [&](auto& map) { map.insert_or_assign(key, *rows); });
            usage_.staleHarnessTotals.erase(key);
            try {
                // The same bytes are decoded a second time as plain usage for the grouped chart.
                // If that fails, the totals stored above remain, and the failure is marked only
                // when there is no earlier grouped usage to show.
                Usage grouped = CLIGateway::decodeReply<Usage>(*bytes);
                update(Field::harnessGroupUsage, usage_.harnessGroupUsage,
                       [&](auto& map) { map.insert_or_assign(key, grouped); });
                update(Field::harnessGroupFailed, usage_.harnessGroupFailed,
                       [key](auto& set) { set.erase(key); });
            } catch (...) {
                if (!usage_.harnessGroupUsage.count(key))
                    update(Field::harnessGroupFailed, usage_.harnessGroupFailed,
                           [key](auto& set) { set.insert(key); });
            }
            rememberHarnessLayout();
        } else {
            usage_.harnessTotalsUnsupported = true;
        }
    } else if (CLIGateway::rejectsArguments(error)) {
        usage_.harnessTotalsUnsupported = true;
    } else {
        // Removing the start time lets the next loadHarnessReads try again at once. Totals from an
        // earlier read stay in place and are marked stale. A cancelled run does not count as a
        // failure of the grouping.
        usage_.lastHarnessTotals.erase(key);
        if (usage_.harnessTotals.count(key))
            usage_.staleHarnessTotals.insert(key);
        if (!usage_.harnessGroupUsage.count(key) && !worker->isCancelled())
            update(Field::harnessGroupFailed, usage_.harnessGroupFailed,
                   [key](auto& set) { set.insert(key); });
    }
    usage_.loadingTotals.erase(key);
    gateway_->endReader(QStringLiteral("totals:") + QString::number(key), worker);
    // Runs after every outcome, including another account's reply. loadHarnessReads relies on
    // this: while totals are loading it starts nothing and leaves the per-harness reads to this
    // call.
    loadHarnessDetails(range);
}

void Companion::loadHarnessReads(const HistoryRange& range) {
    if (usage_.harnessTotalsUnsupported) {
        loadHarnessDetails(range);
        return;
    }
    const Key key = keyOf(range);
    auto last = usage_.lastHarnessTotals.find(key);
    // A range that was never read gets the same 1e18 that secondsSince gives for an invalid time,
    // so it is past the limit.
    double age = last == usage_.lastHarnessTotals.end() ? 1e18 : secondsSince(last->second);
    if (age > RefreshSchedule::usageAge(visible_))
        loadHarnessTotals(range);
    else if (!usage_.loadingTotals.count(key))
        loadHarnessDetails(range);
}

void Companion::loadHarnessDetails(const HistoryRange& range) {
    const double limit = RefreshSchedule::usageAge(visible_);
    const Key key = keyOf(range);
    for (const Harness& h : displayHarnesses()) {
        if (!h.installed && !h.connected)
            continue;
        // Each pair of harness and range has its own age, so a harness read recently is skipped
        // while the others are read.
        auto last = usage_.lastHarnessUsage.find(UsageState::usageKey(h.harness, key));
        double age = last == usage_.lastHarnessUsage.end() ? 1e18 : secondsSince(last->second);
        if (age > limit)
            loadHarnessUsage(h.harness, range);
    }
}

void Companion::loadHarnessUsage(const QString& harness, const HistoryRange& range) {
    const Key key = keyOf(range);
    const QString usage = UsageState::usageKey(harness, key);
    if (!canRead() || usage_.loadingUsage.count(usage))
        return;
    // The loading mark goes up before the old error is removed, so there is no moment at which the
    // row shows neither.
    update(Field::loadingUsage, usage_.loadingUsage, [&](auto& set) { set.insert(usage); });
    if (usage_.usageErrors.count(usage))
        update(Field::usageErrors, usage_.usageErrors, [&](auto& map) { map.erase(usage); });
    usage_.lastHarnessUsage[usage] = now();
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
    // Only a successful reply is held back when the account has changed. An error is applied
    // whatever the account, and a decoding failure is passed on as an error too.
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
    update(Field::loadingUsage, usage_.loadingUsage, [&](auto& set) { set.erase(usage); });
    gateway_->endReader(QStringLiteral("usage:") + usage, worker);
}

void Companion::loadKeyTotals() {
    const HistoryRange range = selection_->historyRange();
    const Key key = keyOf(range);
    if (!canRead() || usage_.loadingKeyTotals.count(key))
        return;
    // An age exactly at the limit still counts as fresh. The time is written only after a reply
    // was decoded, so a failed read leaves the range due and the next call tries again.
    auto last = usage_.lastKeyTotals.find(key);
    if (last != usage_.lastKeyTotals.end() &&
        !(secondsSince(last->second) > RefreshSchedule::usageAge(visible_)))
        return;
    usage_.loadingKeyTotals.insert(key);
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
            update(Field::keyTotals, usage_.keyTotals, [&](auto& map) {
                // A reply without groups is stored as an empty list, which tells a range that was
                // read and has no keys from one that was not read. A reply that cannot be decoded
                // leaves the earlier list as it was.
                map.insert_or_assign(key, usage.groups.value_or(std::vector<Usage::GroupSpend>{}));
            });
            usage_.lastKeyTotals[key] = now();
        } catch (...) {
        }
    }
    usage_.loadingKeyTotals.erase(key);
    gateway_->endReader(QStringLiteral("keys:") + QString::number(key), worker);
}

void Companion::loadGroupingReads(const HistoryRange& range, bool prefetch) {
    if (!canRead())
        return;
    loadTagKeys(range);
    const UsageGrouping grouping = selection_->historyGrouping();
    if (grouping.which() == UsageGrouping::Case::tag)
        loadTagSpend(grouping.tagKey(), range, false);
    if (grouping == UsageGrouping::harness() || grouping == UsageGrouping::product()) {
        const Key key = keyOf(range);
        // Grouped usage that is already held is not read again from here; loadHarnessReads is what
        // renews it by age.
        if (usage_.harnessGroupUsage.count(key) || usage_.harnessTotalsUnsupported)
            return;
        // Without prefetch only the selected range is worth a totals read. With the week selected,
        // the call for today stops here after its tag reads.
        if (!prefetch && key != keyOf(selection_->historyRange()))
            return;
        loadHarnessTotals(range);
    }
}

void Companion::loadSpendSideData() {
    loadGroupingReads(HistoryRange::today(), false);
    // Today has just been loaded, and key 1 is taken to be that same range, so the selected range
    // gets its own call only when its key differs.
    if (keyOf(selection_->historyRange()) != 1)
        loadGroupingReads(selection_->historyRange(), false);
    loadModelSpend(selection_->historyRange(), std::nullopt);
}
