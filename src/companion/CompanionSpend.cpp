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

const QString baseKey = QStringLiteral("default");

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
    qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Companion::Key(value);
}

} // namespace

void Companion::loadAISpend() {
    if (!isConnected() || isPreview_)
        return;
    if (!(secondsSince(lastAISpend_) > RefreshSchedule::aiSpend()))
        return;
    const QDateTime stamp = now();
    lastAISpend_ = stamp;
    loadingBaseSpend_ = true;
    loadRangeSpend(historyRange_);
    // Each base read has a worker of its own: a forced read may start while an older one still
    // runs, and the older one's result is dropped by its stamp anyway.
    if (aiSpendWorker_)
        aiSpendWorker_->cancel();
    aiSpendWorker_ = std::make_shared<CLIWorker>();
    baseSpendRead(stamp, aiSpendWorker_);
}

QCoro::Task<void> Companion::baseSpendRead(QDateTime stamp, std::shared_ptr<CLIWorker> worker) {
    QPointer<Companion> self(this);
    QStringList arguments = Command::aiSpendRange(
        HistoryRange::spendBase(stamp, calendar()).spendArguments(stamp, calendar()));
    auto reading = gateway_->attempt(arguments, worker, 55);
    ValueOrError<QByteArray> reply = co_await reading;
    const QByteArray* bytes = reply.get();
    std::exception_ptr error = reply.error();
    if (!self || lastAISpend_ != stamp)
        co_return;

    loadingBaseSpend_ = false;
    std::optional<AISpend> read = bytes ? decodeSpend(*bytes) : std::nullopt;
    bool restored = cachedSpend_.count(baseKey) > 0;
    if (read) {
        publish(Field::aiSpend, aiSpend_, *read);
    } else if (restored) {
        if (aiSpend_) {
            AISpend shown = *aiSpend_;
            shown.stale = true;
            publish(Field::aiSpend, aiSpend_, std::move(shown));
        }
    } else {
        publish(Field::aiSpend, aiSpend_, std::nullopt);
    }
    if (restored)
        update(Field::cachedSpend, cachedSpend_, [](auto& set) { set.erase(baseKey); });
    if (read)
        rememberSpend(baseKey, *bytes);
    if (aiSpendFailed_ != !aiSpend_)
        publish(Field::aiSpendFailed, aiSpendFailed_, !aiSpend_);
    bool unsupported = error ? GroupingRead<bool>::outcome(error).isHidden() : false;
    if (!bytes && !error)
        unsupported = aiSpendUnsupported_;
    if (aiSpendUnsupported_ != unsupported)
        publish(Field::aiSpendUnsupported, aiSpendUnsupported_, unsupported);
    rememberHarnessLayout();

    HistoryRange next = pendingRefine_.value_or(historyRange_);
    pendingRefine_.reset();
    loadRangeSpend(next);
}

bool Companion::covered(const HistoryRange& range) const {
    QSet<QString> dates = range.spendDates(now(), calendar());
    if (!aiSpend_) {
        QSet<QString> base =
            HistoryRange::spendBase(now(), calendar()).spendDates(now(), calendar());
        return base.contains(dates);
    }
    return aiSpend_->covers(dates);
}

void Companion::loadRangeSpend(const HistoryRange& range) {
    const Key key = keyOf(range);
    auto last = lastRangeSpend_.find(key);
    double age = last == lastRangeSpend_.end() ? 1e18 : secondsSince(last->second);
    auto shown = rangeSpend_.find(key);
    bool current = range.endsToday(now(), calendar()) ||
                   (shown != rangeSpend_.end() && shown->second.stale == true);
    double interval = current ? RefreshSchedule::aiSpend() : RefreshSchedule::endedAISpend();
    bool due = shown == rangeSpend_.end() || age > interval;
    if (!isConnected() || isPreview_ || !due || loadingRangeSpend_.count(key))
        return;

    bool refine = false;
    if (covered(range)) {
        if (!aiSpend_ || aiSpend_->stale != true)
            return;
        if (loadingBaseSpend_ || (refiningSpend_ && *refiningSpend_ != key)) {
            pendingRefine_ = range;
            return;
        }
        refiningSpend_ = key;
        refine = true;
    }
    update(Field::loadingRangeSpend, loadingRangeSpend_, [key](auto& set) { set.insert(key); });
    update(Field::failedRangeSpend, failedRangeSpend_, [key](auto& set) { set.erase(key); });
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
    if (signedInUser() == account) {
        std::optional<AISpend> read = bytes ? decodeSpend(*bytes) : std::nullopt;
        if (read) {
            update(Field::rangeSpend, rangeSpend_,
                   [&](auto& map) { map.insert_or_assign(key, *read); });
            if (cachedSpend_.count(cacheKey))
                update(Field::cachedSpend, cachedSpend_, [&](auto& set) { set.erase(cacheKey); });
            rememberSpend(cacheKey, *bytes);
            if (rangeSpendFailed_.count(key)) {
                update(Field::rangeSpendFailed, rangeSpendFailed_,
                       [key](auto& set) { set.erase(key); });
                productCharts_.clear();
            }
            lastRangeSpend_[key] = now();
            rememberHarnessLayout();
        } else {
            if (cachedSpend_.count(cacheKey)) {
                update(Field::cachedSpend, cachedSpend_, [&](auto& set) { set.erase(cacheKey); });
                update(Field::rangeSpend, rangeSpend_, [key](auto& map) {
                    auto it = map.find(key);
                    if (it != map.end())
                        it->second.stale = true;
                });
            }
            update(Field::failedRangeSpend, failedRangeSpend_,
                   [key](auto& set) { set.insert(key); });
            if (!worker->isCancelled() && !rangeSpendFailed_.count(key)) {
                update(Field::rangeSpendFailed, rangeSpendFailed_,
                       [key](auto& set) { set.insert(key); });
                productCharts_.clear();
            }
        }
    }

    update(Field::loadingRangeSpend, loadingRangeSpend_, [key](auto& set) { set.erase(key); });
    gateway_->endReader(QStringLiteral("spend:") + cacheKey, worker);
    if (refine && refiningSpend_ == key) {
        refiningSpend_.reset();
        if (pendingRefine_) {
            HistoryRange next = *pendingRefine_;
            pendingRefine_.reset();
            loadRangeSpend(next);
        }
    }
}

void Companion::rememberSpend(const QString& key, const QByteArray& bytes) {
    auto user = signedInUser();
    if (!user)
        return;
    savedSpend_[key] = bytes;
    SpendCache::save(SpendCache::Saved{*user, savedSpend_}, snapshotDirectory_);
}

void Companion::restoreSpend() {
    auto user = signedInUser();
    if (!user)
        return;
    auto saved = SpendCache::load(snapshotDirectory_, now(), calendar());
    if (!saved || saved->account != *user)
        return;
    savedSpend_ = saved->reads;
    for (const auto& [key, bytes] : saved->reads) {
        std::optional<AISpend> read = decodeSpend(bytes);
        if (!read)
            continue;
        if (key == baseKey) {
            publish(Field::aiSpend, aiSpend_, *read);
        } else if (auto k = readKey(key)) {
            update(Field::rangeSpend, rangeSpend_,
                   [&](auto& map) { map.insert_or_assign(*k, *read); });
        } else {
            continue;
        }
        update(Field::cachedSpend, cachedSpend_, [&](auto& set) { set.insert(key); });
    }
}

bool Companion::restoredRecently(const std::optional<AISpend>& read) const {
    if (!read)
        return false;
    auto fetched = read->fetchedDate();
    if (!fetched)
        return false;
    return double(fetched->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();
}

bool Companion::usageStale(const HistoryRange& range) const {
    if (!isConnected() || isPreview_)
        return false;
    return cachedUsage_.count(keyOf(range)) && !usageRestoredRecently_;
}

bool Companion::headerStale(const HistoryRange& range) const {
    if (!isConnected() || isPreview_)
        return false;
    const Key key = keyOf(range);
    if (cachedUsage_.count(key) && !usageRestoredRecently_)
        return true;
    if (aiSpend_ && aiSpend_->covers(range.spendDates(now(), calendar())))
        return cachedSpend_.count(baseKey) && !restoredRecently(aiSpend_);
    auto own = rangeSpend_.find(key);
    if (cachedSpend_.count(QString::number(key)))
        return !restoredRecently(own == rangeSpend_.end() ? std::nullopt
                                                          : std::optional<AISpend>(own->second));
    if (own != rangeSpend_.end())
        return false;
    return cachedSpend_.count(baseKey) > 0;
}

bool Companion::spendLoading(const HistoryRange& range) const {
    if (!isConnected() || isPreview_)
        return false;
    if (!aiSpend_ || !aiSpend_->isAvailable())
        return false;
    if (aiSpend_->covers(range.spendDates(now(), calendar())))
        return false;
    const Key key = keyOf(range);
    if (loadingRangeSpend_.count(key))
        return true;
    if (rangeSpend_.count(key))
        return false;
    return !failedRangeSpend_.count(key);
}

Companion::SpendCoverage Companion::spendCoverage(const HistoryRange& range) const {
    if (!aiSpend_ || !aiSpend_->isAvailable() || isPreview_ ||
        aiSpend_->covers(range.spendDates(now(), calendar())))
        return SpendCoverage::complete;
    const Key key = keyOf(range);
    auto own = rangeSpend_.find(key);
    if (own != rangeSpend_.end())
        return own->second.isAvailable() ? SpendCoverage::complete : SpendCoverage::partial;
    return rangeSpendFailed_.count(key) ? SpendCoverage::partial : SpendCoverage::loading;
}
