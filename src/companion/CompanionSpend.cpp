/*
 * Reads the account's spend through the CLI, as one base read and one read per range, and keeps
 * the published state in step with the replies. loadAISpend starts the base read; when it lands,
 * loadRangeSpend is asked again and starts a read for a range the base does not cover, or a refine
 * when the covering base is stale. One refine runs at a time, with one pending slot for the latest
 * range asked for meanwhile. Successful replies are saved as raw bytes, and restoreSpend marks
 * what it brings back in cachedSpend until a later read settles it.
 */
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"
#include "usage/SpendCache.h"

#include <QPointer>

// The account's AI spend: the base read, the range reads with their refine queue, the day's
// spend cache, and what the views ask about a range's spend.

namespace {

const QString baseKey = SpendState::baseKey();
const QString baseReader = QStringLiteral("spend:base");

std::optional<AISpend> decodeSpend(const QByteArray& bytes) {
    try {
        return CLIGateway::decodeReply<AISpend>(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

// A decimal integer with an optional sign, nothing else.
std::optional<Companion::Key> readKey(const QString& text) {
    QString digits = text;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // Digits alone do not guarantee a fit: 9223372036854775808 is one past the largest qlonglong,
    // so ok comes back false and the key is refused.
    qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Companion::Key(value);
}

} // namespace

void Companion::loadAISpend() {
    if (!canRead())
        return;
    // The stamp is set when a read starts, not when it lands, so a read that fails or is still
    // running also holds back the next one for a full interval.
    if (!(secondsSince(spend_.lastAISpend) > RefreshSchedule::aiSpend()))
        return;
    const QDateTime stamp = now();
    spend_.lastAISpend = stamp;
    // Set before the range is asked for: with a stale covering base, loadRangeSpend then queues
    // the range in pendingRefine instead of starting a refine beside the base read.
    spend_.loadingBaseSpend = true;
    loadRangeSpend(selection_->historyRange());
    // Each base read has a worker of its own: a forced read may start while an older one still
    // runs, and the older one's result is dropped by its stamp anyway.
    gateway_->cancelReaders([](const QString& reader) { return reader == baseReader; });
    baseSpendRead(stamp, gateway_->newReader(baseReader));
}

QCoro::Task<void> Companion::baseSpendRead(QDateTime stamp, std::shared_ptr<CLIWorker> worker) {
    QPointer<Companion> self(this);
    QStringList arguments = Command::aiSpendRange(
        HistoryRange::spendBase(stamp, calendar()).spendArguments(stamp, calendar()));
    auto reading = gateway_->attempt(arguments, worker, 55);
    ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    std::exception_ptr error = reply.error();
    if (!self)
        co_return;
    gateway_->endReader(baseReader, worker);
    if (spend_.lastAISpend != stamp)
        co_return;

    spend_.loadingBaseSpend = false;
    std::optional<AISpend> read = bytes ? decodeSpend(*bytes) : std::nullopt;
    // Taken before baseKey is erased below. A failed read keeps restored figures and marks them
    // stale, but clears figures from an earlier live read; as the mark is then gone, a second
    // failure in a row clears restored figures too.
    bool restored = spend_.cachedSpend.count(baseKey) > 0;
    if (read) {
        publish(Field::aiSpend, spend_.aiSpend, *read);
    } else if (restored) {
        if (spend_.aiSpend) {
            AISpend shown = *spend_.aiSpend;
            shown.stale = true;
            publish(Field::aiSpend, spend_.aiSpend, std::move(shown));
        }
    } else {
        publish(Field::aiSpend, spend_.aiSpend, std::nullopt);
    }
    if (restored)
        update(Field::cachedSpend, spend_.cachedSpend, [](auto& set) { set.erase(baseKey); });
    if (read)
        rememberSpend(baseKey, *bytes);
    if (spend_.aiSpendFailed != !spend_.aiSpend)
        publish(Field::aiSpendFailed, spend_.aiSpendFailed, !spend_.aiSpend);
    bool unsupported = error ? GroupingRead<bool>::outcome(error).isHidden() : false;
    // With neither bytes nor an error the read says nothing about support, so the earlier answer
    // stays.
    if (!bytes && !error)
        unsupported = spend_.aiSpendUnsupported;
    if (spend_.aiSpendUnsupported != unsupported)
        publish(Field::aiSpendUnsupported, spend_.aiSpendUnsupported, unsupported);
    rememberHarnessLayout();

    // The slot is emptied before the call because loadRangeSpend may fill it again. With a fresh
    // base a covered range returns there at once; with a stale one its refine can start, now that
    // loadingBaseSpend is false.
    HistoryRange next = spend_.pendingRefine.value_or(selection_->historyRange());
    spend_.pendingRefine.reset();
    loadRangeSpend(next);
}

bool Companion::covered(const HistoryRange& range) const {
    return spend_.covered(range.spendDates(now(), calendar()),
                          HistoryRange::spendBase(now(), calendar()).spendDates(now(), calendar()));
}

void Companion::loadRangeSpend(const HistoryRange& range) {
    const Key key = keyOf(range);
    auto last = spend_.lastRangeSpend.find(key);
    // A range with no successful read in this session gets an age of 1e18 seconds, far beyond a
    // practical interval. This makes restored figures due at once, as restoreSpend fills
    // rangeSpend but sets no time.
    double age = last == spend_.lastRangeSpend.end() ? 1e18 : secondsSince(last->second);
    auto shown = spend_.rangeSpend.find(key);
    bool current = range.endsToday(now(), calendar()) ||
                   (shown != spend_.rangeSpend.end() && shown->second.stale == true);
    double interval = current ? RefreshSchedule::aiSpend() : RefreshSchedule::endedAISpend();
    bool due = shown == spend_.rangeSpend.end() || age > interval;
    if (!canRead() || !due || spend_.loadingRangeSpend.count(key))
        return;

    bool refine = false;
    // The base read serves a covered range, so the range gets a read of its own only when a base
    // is there and stale.
    if (covered(range)) {
        if (!spend_.aiSpend || spend_.aiSpend->stale != true)
            return;
        // The slot holds one range, and a later one replaces it: while A is refined, asking for B
        // and then C leaves C, and B is not taken up.
        if (spend_.loadingBaseSpend || (spend_.refiningSpend && *spend_.refiningSpend != key)) {
            spend_.pendingRefine = range;
            return;
        }
        spend_.refiningSpend = key;
        refine = true;
    }
    update(Field::loadingRangeSpend, spend_.loadingRangeSpend,
           [key](auto& set) { set.insert(key); });
    update(Field::failedRangeSpend, spend_.failedRangeSpend, [key](auto& set) { set.erase(key); });
    auto worker = gateway_->newReader(QStringLiteral("spend:") + QString::number(key));
    rangeSpendRead(range, key, refine, worker, signedInUser());
}

QCoro::Task<void> Companion::rangeSpendRead(HistoryRange range, Key key, bool refine,
                                            std::shared_ptr<CLIWorker> worker,
                                            std::optional<QString> account) {
    QPointer<Companion> self(this);
    QStringList arguments = Command::aiSpendRange(range.spendArguments(now(), calendar()));
    auto reading = gateway_->attempt(arguments, worker, 55);
    const ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    if (!self)
        co_return;

    const QString cacheKey = QString::number(key);
    // The account was captured when the read started. A reply that lands after a change of account
    // is dropped, yet the loading mark, the reader and the refine slot below are still released.
    if (signedInUser() == account) {
        std::optional<AISpend> read = bytes ? decodeSpend(*bytes) : std::nullopt;
        if (read) {
            update(Field::rangeSpend, spend_.rangeSpend,
                   [&](auto& map) { map.insert_or_assign(key, *read); });
            if (spend_.cachedSpend.count(cacheKey))
                update(Field::cachedSpend, spend_.cachedSpend,
                       [&](auto& set) { set.erase(cacheKey); });
            rememberSpend(cacheKey, *bytes);
            if (spend_.rangeSpendFailed.count(key)) {
                update(Field::rangeSpendFailed, spend_.rangeSpendFailed,
                       [key](auto& set) { set.erase(key); });
                memos_.productCharts.clear();
            }
            // Stamped on success only, so after a failure the range's age keeps counting from its
            // last good read.
            spend_.lastRangeSpend[key] = now();
            rememberHarnessLayout();
        } else {
            // Restored figures stay but are marked stale, and figures from an earlier live read
            // stay as they are; the base read, by contrast, clears live figures when it fails.
            if (spend_.cachedSpend.count(cacheKey)) {
                update(Field::cachedSpend, spend_.cachedSpend,
                       [&](auto& set) { set.erase(cacheKey); });
                update(Field::rangeSpend, spend_.rangeSpend, [key](auto& map) {
                    auto it = map.find(key);
                    if (it != map.end())
                        it->second.stale = true;
                });
            }
            update(Field::failedRangeSpend, spend_.failedRangeSpend,
                   [key](auto& set) { set.insert(key); });
            // failedRangeSpend takes a cancelled read too and is cleared when the next read
            // starts, while rangeSpendFailed skips cancelled reads and is cleared by a success.
            // The product chart memo is dropped here only when the latter changes.
            if (!worker->isCancelled() && !spend_.rangeSpendFailed.count(key)) {
                update(Field::rangeSpendFailed, spend_.rangeSpendFailed,
                       [key](auto& set) { set.insert(key); });
                memos_.productCharts.clear();
            }
        }
    }

    update(Field::loadingRangeSpend, spend_.loadingRangeSpend,
           [key](auto& set) { set.erase(key); });
    gateway_->endReader(QStringLiteral("spend:") + cacheKey, worker);
    if (refine && spend_.refiningSpend == key) {
        spend_.refiningSpend.reset();
        if (spend_.pendingRefine) {
            HistoryRange next = *spend_.pendingRefine;
            spend_.pendingRefine.reset();
            loadRangeSpend(next);
        }
    }
}

void Companion::rememberSpend(const QString& key, const QByteArray& bytes) {
    auto user = signedInUser();
    if (!user)
        return;
    spend_.savedSpend[key] = bytes;
    SpendCache::save(SpendCache::Saved{*user, spend_.savedSpend}, snapshotDirectory_);
}

void Companion::restoreSpend() {
    auto user = signedInUser();
    if (!user)
        return;
    auto saved = SpendCache::load(snapshotDirectory_, now(), calendar());
    if (!saved || saved->account != *user)
        return;
    spend_.savedSpend = saved->reads;
    for (const auto& [key, bytes] : saved->reads) {
        std::optional<AISpend> read = decodeSpend(bytes);
        if (!read)
            continue;
        if (key == baseKey) {
            publish(Field::aiSpend, spend_.aiSpend, *read);
        } else if (auto k = readKey(key)) {
            update(Field::rangeSpend, spend_.rangeSpend,
                   [&](auto& map) { map.insert_or_assign(*k, *read); });
        } else {
            continue;
        }
        update(Field::cachedSpend, spend_.cachedSpend, [&](auto& set) { set.insert(key); });
    }
}

bool Companion::restoredRecently(const std::optional<AISpend>& read) const {
    if (!read)
        return false;
    auto fetched = read->fetchedDate();
    if (!fetched)
        return false;
    // Measured to the launch and not to the present, so the answer does not turn while the app
    // runs: a read fetched 90 seconds before launch gives 90000 ms, that is 90.0, whatever the
    // time is now.
    return double(fetched->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();
}

bool Companion::usageStale(const HistoryRange& range) const {
    if (!canRead())
        return false;
    return usage_.stale(keyOf(range));
}

// Asks the sources in order of precedence: usage first, then a base read that covers the range,
// then the range's own read. If none of them settles it, a restored base alone makes the header
// stale.
bool Companion::headerStale(const HistoryRange& range) const {
    if (!canRead())
        return false;
    const Key key = keyOf(range);
    if (usage_.stale(key))
        return true;
    if (spend_.aiSpend && spend_.aiSpend->covers(range.spendDates(now(), calendar())))
        return spend_.cachedSpend.count(baseKey) && !restoredRecently(spend_.aiSpend);
    auto own = spend_.rangeSpend.find(key);
    if (spend_.cachedSpend.count(QString::number(key)))
        return !restoredRecently(
            own == spend_.rangeSpend.end() ? std::nullopt : std::optional<AISpend>(own->second));
    if (own != spend_.rangeSpend.end())
        return false;
    return spend_.cachedSpend.count(baseKey) > 0;
}

bool Companion::spendLoading(const HistoryRange& range) const {
    if (!canRead())
        return false;
    return spend_.loading(keyOf(range), range.spendDates(now(), calendar()));
}

Companion::SpendCoverage Companion::spendCoverage(const HistoryRange& range) const {
    if (preview_)
        return preview_->spendCoverage();
    return spend_.coverage(keyOf(range), range.spendDates(now(), calendar()));
}
