/*
 * Runs the CLI reads of the account's usage and puts their replies into the UsageState held here,
 * announcing the fields each write returns. Four KeyedRead books, keyed by range or by harness and
 * range, tell what is running and how old the last read is, and the load methods consult them
 * before starting anything. Replies with usable bytes that are no longer current are dropped, so
 * one account's figures do not land in another's. The harness totals go first and hand over to the
 * reads of the single harnesses. Snapshot and cache lines take a shorter path, straight through
 * the state's apply rules.
 */
#include "companion/UsageReads.h"

#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "usage/RefreshSchedule.h"
#include "usage/UsageHistory.h"

#include <QPointer>

namespace {
QString number(UsageReads::Key key) {
    return QString::number(key);
}
} // namespace

// The books work on sets and stamps inside state_, so state_ has to stay declared before them. Of
// the four, just the range and harness books announce their loading sets; the other two sets are
// bookkeeping without a Field.
UsageReads::UsageReads(const ReadScope& scope, const HarnessActions& actions, QObject* parent)
    : QObject(parent), scope_(scope), actions_(actions),
      ranges_(
          &scope_, [](Key k) { return QStringLiteral("range:") + number(k); },
          KeyedRead<Key>::Book::of(state_.loadingRange, &state_.lastRangeLoad,
                                   [this] { emit changed(Field::loadingRange); })),
      totals_(
          &scope_, [](Key k) { return QStringLiteral("totals:") + number(k); },
          KeyedRead<Key>::Book::of(state_.loadingTotals, &state_.lastHarnessTotals)),
      keyTotals_(
          &scope_, [](Key k) { return QStringLiteral("keys:") + number(k); },
          KeyedRead<Key>::Book::of(state_.loadingKeyTotals, &state_.lastKeyTotals)),
      harnessUsage_(
          &scope_, [](const QString& usage) { return QStringLiteral("usage:") + usage; },
          KeyedRead<QString>::Book::of(state_.loadingUsage, &state_.lastHarnessUsage,
                                       [this] { emit changed(Field::loadingUsage); })) {}

// Called after the state has taken all the writes, so a slot run by the first signal already sees
// the values of the later fields.
void UsageReads::announce(const std::vector<Field>& fields) {
    for (Field field : fields)
        emit changed(field);
}

const Usage* UsageReads::of(const HistoryRange& range) const {
    return state_.of(scope_.keyOf(range));
}

// Key 1 is today, whose read is not tracked here, so it answers false even if a stream marked that
// key.
bool UsageReads::isLoading(const HistoryRange& range) const {
    const Key key = scope_.keyOf(range);
    return key != 1 && state_.loadingRange.count(key) > 0;
}

bool UsageReads::stale(const HistoryRange& range) const {
    return scope_.canRead() && state_.stale(scope_.keyOf(range));
}

// The written fields are announced even when the line was not taken: a failed live range read
// returns false but may still have changed rangeFailed or cachedUsage.
bool UsageReads::apply(const SnapshotLine& line, bool cached) {
    UsageState::Applied applied = state_.apply(line, cached, scope_.steady());
    announce(applied.written);
    if (applied.live)
        emit landed();
    return applied.taken;
}

bool UsageReads::applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome, bool cached) {
    UsageState::Applied applied = state_.applyTotals(days, outcome, cached, scope_.steady());
    announce(applied.written);
    if (applied.live)
        emit landed();
    return applied.taken;
}

// A live failure returns false and still emits landed(), since the error it stores changes what
// the harness shows.
bool UsageReads::applyHarnessUsage(const QString& harness, Key days,
                                   const ValueOrError<Usage>& outcome, bool cached) {
    UsageState::Applied applied =
        state_.applyHarnessUsage(harness, days, outcome, cached, scope_.steady());
    announce(applied.written);
    if (applied.live)
        emit landed();
    return applied.taken;
}

void UsageReads::loadRange(const HistoryRange& range, bool force) {
    const Key key = scope_.keyOf(range);
    if (key == 1 || !scope_.canRead() || ranges_.running(key))
        return;
    // Skipping takes all three: usage at hand, a stamp, and an age under the limit. Usage put back
    // from the cache sets no stamp, so it does not hold back the first live read.
    if (!force && state_.rangeUsage.count(key) && ranges_.stamped(key) &&
        ranges_.age(key) < RefreshSchedule::open())
        return;
    // Taken once and shared with the retry, so that both reads mean the same dates even if
    // midnight passes between them.
    const QDateTime moment = scope_.now();
    const Calendar days = scope_.days();
    // The range's stamp is its last usage stored, from any read.
    ReadRun run{.arguments = Command::usage(range.usageArguments(moment, days)),
                .background = true,
                .stamped = false};
    // An older CLI that refuses the range's arguments: the 30-day read, cut to the range.
    run.retry = [range, moment, days](const std::exception_ptr& error) {
        // The fallback fits a range that ends today and is shorter than 30 days: the 7 days up to
        // today lie inside the 30-day reply and can be cut out of it. A range of 30 days or more,
        // or one that ends earlier, gets no retry.
        std::optional<ReadRun::Retry> retry;
        if (CLIGateway::rejectsArguments(error) && range.endsToday(moment, days) &&
            range.days(moment, days) < 30)
            retry = ReadRun::Retry{Command::usageDays(30),
                                   [dates = range.dates(moment, days)](const QByteArray& month) {
                                       return Usage::trimmed(month, dates);
                                   }};
        return retry;
    };
    // Bytes that do not decode count as a failed read, just like an error from the CLI, while a
    // cancelled read marks nothing. storeRange() sets the stamp itself, which is why the run is
    // started unstamped.
    ranges_.start(this, key, std::move(run), [this, key](const ReadReply& reply) {
        if (reply.output.ok()) {
            if (!reply.current)
                return;
            ValueOrError<Usage> read = reply.decode<Usage>();
            if (const Usage* usage = read.get())
                announce(state_.storeRange(key, *usage, scope_.steady()));
            else if (!reply.cancelled)
                announce(state_.failRange(key));
        } else if (!CLIGateway::wasCancelled(reply.error()) && !reply.cancelled) {
            announce(state_.failRange(key));
        }
    });
}

// Uses the same book as loadRange(), so isLoading() covers streamed ranges as well as the reads
// started here.
void UsageReads::markLoading(const std::vector<Key>& ranges, bool loading) {
    loading ? ranges_.mark(ranges) : ranges_.unmark(ranges);
}

void UsageReads::loadHarnessReads(const HistoryRange& range) {
    // Once the CLI is known not to give totals, each harness is read on its own; neither reset()
    // nor clearReads() of the state lifts this mark.
    if (state_.harnessTotalsUnsupported) {
        loadHarnessDetails(range);
        return;
    }
    // Three outcomes: aged totals are read again and bring the harness reads after them; fresh
    // totals lead straight to the harness reads; fresh totals with a read still running start
    // nothing, as that read carries on to them itself.
    const Key key = scope_.keyOf(range);
    if (totals_.age(key) > RefreshSchedule::usageAge(scope_.visible()))
        loadHarnessTotals(range);
    else if (!totals_.running(key))
        loadHarnessDetails(range);
}

void UsageReads::loadHarnessTotals(const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    if (scope_.quitting() || !scope_.canRead() || totals_.running(key))
        return;
    ReadRun run{.arguments =
                    Command::harnessTotals(range.usageArguments(scope_.now(), scope_.days())),
                .background = true};
    // One reply is decoded twice, first as totals by harness and then as grouped usage. The two
    // can succeed separately, so each has its own failure handling.
    auto land = [this, key](const ReadReply& reply) {
        const QByteArray* bytes = reply.bytes();
        std::exception_ptr error = reply.error();
        std::optional<HarnessTotals> totals;
        if (bytes) {
            try {
                totals = CLIGateway::decodeReply<HarnessTotals>(*bytes);
            } catch (...) {
                // Kept as the error so that undecodable bytes go through the same branches below
                // as a failed run.
                error = std::current_exception();
            }
        }
        if (bytes && !reply.current) {
            // Another account's reply.
        } else if (totals) {
            if (auto rows = totals->byHarness()) {
                change(Field::harnessTotals,
                       [&](UsageState& s) { s.harnessTotals.insert_or_assign(key, *rows); });
                // Bookkeeping without a Field, so it is changed directly and not through change().
                state_.staleHarnessTotals.erase(key);
                try {
                    Usage grouped = CLIGateway::decodeReply<Usage>(*bytes);
                    change(Field::harnessGroupUsage, [&](UsageState& s) {
                        s.harnessGroupUsage.insert_or_assign(key, grouped);
                    });
                    change(Field::harnessGroupFailed,
                           [key](UsageState& s) { s.harnessGroupFailed.erase(key); });
                } catch (...) {
                    // Grouped usage from an earlier read stays on show; the failure is marked just
                    // where there is none to show.
                    if (!state_.harnessGroupUsage.count(key))
                        change(Field::harnessGroupFailed,
                               [key](UsageState& s) { s.harnessGroupFailed.insert(key); });
                }
                emit landed();
            } else {
                // The reply decoded but holds no rows by harness, which is treated like a CLI that
                // refuses the command.
                state_.harnessTotalsUnsupported = true;
            }
        } else if (CLIGateway::rejectsArguments(error)) {
            state_.harnessTotalsUnsupported = true;
        } else {
            // Any other failure may pass, so the key is forgotten to let a later refresh ask
            // again. Rows already held stay and are marked stale.
            totals_.forget(key);
            if (state_.harnessTotals.count(key))
                state_.staleHarnessTotals.insert(key);
            if (!state_.harnessGroupUsage.count(key) && !reply.cancelled)
                change(Field::harnessGroupFailed,
                       [key](UsageState& s) { s.harnessGroupFailed.insert(key); });
        }
    };
    // The last callback continues with the single harnesses, which is why loadHarnessReads() need
    // not start them while the totals are running.
    totals_.start(this, key, std::move(run), std::move(land),
                  [this, range] { loadHarnessDetails(range); });
}

void UsageReads::loadHarnessDetails(const HistoryRange& range) {
    loadHarnessDetails(range, [](const Harness&) { return true; });
}

void UsageReads::loadHarnessDetails(const HistoryRange& range,
                                    const std::function<bool(const Harness&)>& wanted) {
    const double limit = RefreshSchedule::usageAge(scope_.visible());
    const Key key = scope_.keyOf(range);
    for (const Harness& h : actions_.displayed()) {
        // Either being installed or being connected is enough for a harness to be read; one that
        // is neither is skipped.
        if ((!h.installed && !h.connected) || !wanted(h))
            continue;
        // Ages are kept per harness and range, so a fresh read of today does not hold back the
        // read of a longer range.
        if (harnessUsage_.age(UsageState::usageKey(h.harness, key)) > limit)
            loadHarnessUsage(h.harness, range);
    }
}

void UsageReads::loadHarnessUsage(const QString& harness, const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    const QString usage = UsageState::usageKey(harness, key);
    if (!scope_.canRead() || harnessUsage_.running(usage))
        return;
    ReadRun run{.arguments =
                    Command::usage(range.usageArguments(scope_.now(), scope_.days()), harness),
                .background = true};
    // An error left by the last read goes away as the new one begins, and is announced just when
    // there was one.
    run.starting = [this, usage] {
        if (state_.usageErrors.count(usage))
            change(Field::usageErrors, [&](UsageState& s) { s.usageErrors.erase(usage); });
    };
    harnessUsage_.start(this, usage, std::move(run), [this, harness, key](const ReadReply& reply) {
        if (reply.bytes() && !reply.current)
            return; // another account's reply
        // A failed reply goes this way too: the state turns it into the harness's error and stamps
        // the read.
        applyHarnessUsage(harness, key, reply.decode<Usage>(), false);
    });
}

void UsageReads::loadKeyTotals() {
    const HistoryRange range = scope_.shown();
    const Key key = scope_.keyOf(range);
    // Covers the range shown at the time of the call; the key is captured, so a reply still lands
    // under its own range if the user moves on.
    if (!scope_.canRead() || keyTotals_.running(key) ||
        !(keyTotals_.age(key) > RefreshSchedule::usageAge(scope_.visible())))
        return;
    // Stamped only once a read brought the totals.
    ReadRun run{.arguments = Command::keyTotals(range.usageArguments(scope_.now(), scope_.days())),
                .background = true,
                .stamped = false};
    keyTotals_.start(this, key, std::move(run), [this, key](const ReadReply& reply) {
        // A failure writes nothing and sets no stamp: earlier totals remain and the next call may
        // read again.
        if (!reply.bytes() || !reply.current)
            return;
        ValueOrError<Usage> read = reply.decode<Usage>();
        if (const Usage* usage = read.get()) {
            change(Field::keyTotals, [&](UsageState& s) {
                // A reply without groups is stored as an empty list, which tells a range that was
                // read and has no keys from one not read yet.
                s.keyTotals.insert_or_assign(
                    key, usage->groups.value_or(std::vector<Usage::GroupSpend>{}));
            });
            keyTotals_.stamp(key);
        }
    });
}

void UsageReads::chooseDefaultRange() {
    if (state_.checkedDefaultRange || scope_.selection->pickedRange() || !scope_.canRead())
        return;
    // Set before the reads start, so a refresh that comes while they run does not start a second
    // probe.
    state_.checkedDefaultRange = true;
    auto month = scope_.gateway->newReader(QStringLiteral("range-default"));
    auto week = scope_.gateway->newReader(QStringLiteral("range-default-7"));
    // The user and the week's key are passed as they are now, because both may differ by the time
    // the replies arrive.
    defaultRangeProbe(month, week, scope_.user(), scope_.keyOf(HistoryRange::week()));
}

// Two reads that run together and decide together; a read of the last 30 days that fails leaves
// the choice to a later refresh.
QCoro::Task<void> UsageReads::defaultRangeProbe(std::shared_ptr<CLIWorker> monthWorker,
                                                std::shared_ptr<CLIWorker> weekWorker,
                                                std::optional<QString> user, Key weekKey) {
    // The object may be destroyed while the coroutine is suspended, so after the first co_await no
    // member is touched until self has been checked.
    QPointer<UsageReads> self(this);
    CLIGateway* gateway = scope_.gateway;
    // Both runs are started before either is awaited; awaiting the first one here would make them
    // run one after the other.
    auto monthRun = gateway->run(Command::usageDays(30), monthWorker, {.background = true});
    auto weekRun = gateway->run(
        Command::usage(HistoryRange::week().usageArguments(scope_.now(), scope_.days())),
        weekWorker, {.background = true});
    std::optional<Usage> month, week;
    try {
        QByteArray bytes = co_await monthRun;
        month = CLIGateway::decodeReply<Usage>(bytes);
    } catch (...) {
    }
    // A failed week read does not stop the decision, which rests on the month alone; the week's
    // usage is then just not stored.
    try {
        QByteArray bytes = co_await weekRun;
        week = CLIGateway::decodeReply<Usage>(bytes);
    } catch (...) {
    }
    if (!self)
        co_return;

    if (!month) {
        // The decision is still published as made if the account is the same, so the range stands
        // as it is until another probe.
        state_.checkedDefaultRange = false; // a later refresh probes again
        if (scope_.user() == user)
            change(Field::defaultRangeDecided, [](UsageState& s) { s.defaultRangeDecided = true; });
    } else if (scope_.user() != user) {
        // The account changed during the reads: both results are dropped and the new account may
        // be probed.
        state_.checkedDefaultRange = false;
    } else {
        // The replies are ordinary range usage, so they are kept under their keys and spare
        // loadRange() a read. A week key of 1 would mean today, which is not held among the
        // ranges.
        announce(state_.storeRange(30, *month, scope_.steady()));
        if (week && weekKey != 1)
            announce(state_.storeRange(weekKey, *week, scope_.steady()));
        // Asked again because the user may have picked a range during the reads. weekChosen() goes
        // out before defaultRangeDecided, so a listener to the latter finds the choice already
        // made.
        if (!scope_.selection->pickedRange() &&
            HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week())
            emit weekChosen();
        change(Field::defaultRangeDecided, [](UsageState& s) { s.defaultRangeDecided = true; });
    }
    gateway->endReader(QStringLiteral("range-default"), monthWorker);
    gateway->endReader(QStringLiteral("range-default-7"), weekWorker);
}
