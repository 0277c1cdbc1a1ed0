/*
 * Reads spend through the CLI at four levels, the base period, a range, its tag groupings and its
 * models, and keeps the outcomes in state_, announcing changed fields through change(). restore()
 * fills state_ from disk; loadBase() refreshes the base and calls loadRange() both as it starts
 * and after its reply. loadRange() lets the base answer for ranges it covers and runs one refining
 * read at a time, with pendingRefine as the waiting slot. A load returns early when reading is not
 * allowed or the kept result is still fresh. Successful base and range replies go back to disk as
 * raw bytes.
 */
#include "companion/SpendReads.h"

#include "cli/Command.h"
#include "companion/PreviewSource.h"
#include "usage/AISpendAvailability.h"
#include "usage/AISpendTags.h"
#include "usage/ProductSpendChart.h"
#include "usage/RefreshSchedule.h"
#include "usage/SpendCache.h"
#include "usage/SpendLimits.h"

#include <QPointer>

namespace {

const QString baseKey = SpendState::baseKey();

// Turns any decoding exception into no value, for callers to whom an unreadable reply is just a
// failed read; readModelSpend() decodes directly because it needs the error.
template <typename T> std::optional<T> decodeAs(const QByteArray& bytes) {
    try {
        return CLIGateway::decodeReply<T>(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

// A decimal integer with an optional sign, nothing else.
std::optional<SpendReads::Key> readKey(const QString& text) {
    QString digits = text;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone can still exceed 64 bits, which ok reports. The sign is still in the text, so
    // -12 gives minus twelve.
    bool ok = false;
    qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return SpendReads::Key(value);
}

// The base read guards itself by its stamp: a forced read replaces one that still runs.
KeyedRead<int>::Book unguarded() {
    KeyedRead<int>::Book book;
    book.running = [](int) {
        return false;
    };
    book.mark = [](const std::vector<int>&, bool) {
    };
    return book;
}

} // namespace

// The range, tag and model readers are given the loading marks and stamps held in state_; of these
// three, tags_ gets no announcement for its marks. Reader names carry a prefix per kind: range 7
// gives spend:7 and its model m gives model:7:m, so cancelling by name in loadBase() cannot hit
// another kind.
SpendReads::SpendReads(const ReadScope& scope, QString directory, QDateTime launchedAt,
                       QObject* parent)
    : QObject(parent), scope_(scope), directory_(std::move(directory)),
      launchedAt_(std::move(launchedAt)),
      base_(
          &scope_, [](int) { return QStringLiteral("spend:base"); }, unguarded()),
      ranges_(
          &scope_, [](Key k) { return QStringLiteral("spend:") + QString::number(k); },
          KeyedRead<Key>::Book::of(state_.loadingRangeSpend, &state_.lastRangeSpend,
                                   [this] { emit changed(Field::loadingRangeSpend); })),
      tags_(
          &scope_, [](const QString& key) { return key; },
          KeyedRead<QString>::Book::of(state_.loadingTagReads, &state_.lastTagRead)),
      models_(
          &scope_,
          [](const SpendState::ModelKey& k) {
              return QStringLiteral("model:") + QString::number(k.range) + QLatin1Char(':') +
                     k.model;
          },
          KeyedRead<SpendState::ModelKey>::Book::of(
              state_.loadingModelSpend, &state_.lastModelSpend,
              [this] { emit changed(Field::loadingModelSpend); })) {}

void SpendReads::announce(const std::vector<Field>& fields) {
    for (Field field : fields)
        emit changed(field);
}

std::optional<AISpend> SpendReads::spendData(const HistoryRange& range) const {
    return SpendLimits::spendData(range, state_.aiSpend, state_.rangeSpend, scope_.now(),
                                  scope_.days());
}

bool SpendReads::loading(const HistoryRange& range) const {
    if (!scope_.canRead())
        return false;
    return state_.loading(scope_.keyOf(range), range.spendDates(scope_.now(), scope_.days()));
}

SpendReads::Coverage SpendReads::coverage(const HistoryRange& range) const {
    if (scope_.preview)
        return scope_.preview->spendCoverage();
    return state_.coverage(scope_.keyOf(range), range.spendDates(scope_.now(), scope_.days()));
}

bool SpendReads::covered(const HistoryRange& range) const {
    // One moment serves both date spans, so midnight cannot fall between them.
    const QDateTime now = scope_.now();
    const Calendar days = scope_.days();
    return state_.covered(range.spendDates(now, days),
                          HistoryRange::spendBase(now, days).spendDates(now, days));
}

ChartSpend SpendReads::chartSpend(const HistoryRange& range) const {
    if (scope_.preview)
        return scope_.preview->chartSpend(spendData(range));
    const Key key = scope_.keyOf(range);
    auto own = state_.rangeSpend.find(key);
    return ChartSpend::choose(range.spendDates(scope_.now(), scope_.days()), state_.aiSpend,
                              own == state_.rangeSpend.end() ? std::nullopt
                                                             : std::optional<AISpend>(own->second),
                              state_.aiSpendFailed, state_.rangeSpendFailed.count(key) > 0);
}

bool SpendReads::restoredRecently(const std::optional<AISpend>& read) const {
    if (!read)
        return false;
    auto fetched = read->fetchedDate();
    if (!fetched)
        return false;
    // Age at launch, not now: a read fetched 90 s before launch gives 90000 / 1000 = 90, compared
    // with the base refresh interval. A read fetched after launch gives a negative age, below any
    // positive interval.
    return double(fetched->msecsTo(launchedAt_)) / 1000.0 < RefreshSchedule::aiSpend();
}

void SpendReads::remember(const QString& key, const QByteArray& bytes) {
    auto user = scope_.user();
    if (!user)
        return;
    // The whole map is written each time, so reads saved earlier survive a save for one key. The
    // raw reply is kept and decoded again by restore().
    state_.savedSpend[key] = bytes;
    SpendCache::save(SpendCache::Saved{*user, state_.savedSpend}, directory_);
}

void SpendReads::restore() {
    auto user = scope_.user();
    if (!user)
        return;
    auto saved = SpendCache::load(directory_, scope_.now(), scope_.days());
    if (!saved || saved->account != *user)
        return;
    // Taken over whole, even entries that fail to decode below, since the next remember() writes
    // this map back in full.
    state_.savedSpend = saved->reads;
    for (const auto& [key, bytes] : saved->reads) {
        std::optional<AISpend> read = decodeAs<AISpend>(bytes);
        if (!read)
            continue;
        if (key == baseKey) {
            change(Field::aiSpend, [&](SpendState& s) { s.aiSpend = *read; });
        } else if (auto k = readKey(key)) {
            change(Field::rangeSpend,
                   [&](SpendState& s) { s.rangeSpend.insert_or_assign(*k, *read); });
        } else {
            continue;
        }
        // The mark tells the next read of this key that the value came from disk: if that read
        // fails, the value is kept as stale.
        change(Field::cachedSpend, [&](SpendState& s) { s.cachedSpend.insert(key); });
    }
}

// Starts the base read when its stamp is older than the interval. Force works by clearing that
// stamp, which happens even when reading is not allowed now.
void SpendReads::loadBase(bool force) {
    if (force)
        state_.lastAISpend.reset();
    if (!scope_.canRead())
        return;
    if (!(scope_.secondsSince(state_.lastAISpend) > RefreshSchedule::aiSpend()))
        return;
    const SteadyTime stamp = scope_.steady();
    const QDateTime moment = scope_.now();
    const Calendar days = scope_.days();
    // Stamp and loading mark come before loadRange(), which then parks a covered range with stale
    // base spend in pendingRefine instead of reading it at once.
    state_.lastAISpend = stamp;
    state_.loadingBaseSpend = true;
    loadRange(scope_.shown());
    // Each base read has a worker of its own: a forced read may start while an older one still
    // runs, and the older one's result is dropped by its stamp anyway.
    scope_.gateway->cancelReaders(
        [this](const QString& reader) { return reader == base_.reader(0); });
    ReadRun run{.arguments = Command::aiSpendRange(
                    HistoryRange::spendBase(moment, days).spendArguments(moment, days)),
                .stamped = false};
    base_.start(this, 0, std::move(run), [this, stamp](const ReadReply& reply) {
        // After a newer base read the stamp differs, so this reply changes nothing and the loading
        // mark is left to the newer read.
        if (state_.lastAISpend != stamp)
            return;
        state_.loadingBaseSpend = false;
        const QByteArray* bytes = reply.bytes();
        std::optional<AISpend> read = bytes ? decodeAs<AISpend>(*bytes) : std::nullopt;
        const bool restored = state_.cachedSpend.count(baseKey) > 0;
        // Success replaces the spend. Failure keeps spend restored from disk but marks it stale,
        // and otherwise clears it. The cached mark goes with the first reply, so restored spend
        // survives one failure, and a second in a row removes it.
        if (read) {
            change(Field::aiSpend, [&](SpendState& s) { s.aiSpend = *read; });
        } else if (restored) {
            if (state_.aiSpend)
                change(Field::aiSpend, [](SpendState& s) { s.aiSpend->stale = true; });
        } else {
            change(Field::aiSpend, [](SpendState& s) { s.aiSpend.reset(); });
        }
        if (restored)
            change(Field::cachedSpend, [](SpendState& s) { s.cachedSpend.erase(baseKey); });
        if (read)
            remember(baseKey, *bytes);
        // Failed means that no base spend is held: a failed reply that left stale spend in place
        // keeps this false.
        if (state_.aiSpendFailed != !state_.aiSpend)
            change(Field::aiSpendFailed,
                   [](SpendState& s) { s.aiSpendFailed = !s.aiSpend.has_value(); });
        const bool unsupported =
            reply.error() ? GroupingRead<bool>::outcome(reply.error()).isHidden() : false;
        if (state_.aiSpendUnsupported != unsupported)
            change(Field::aiSpendUnsupported,
                   [unsupported](SpendState& s) { s.aiSpendUnsupported = unsupported; });
        emit landed();

        // A range that waited for the base goes ahead of the shown one. The slot is emptied before
        // the call, because loadRange() may fill it again.
        HistoryRange next = state_.pendingRefine.value_or(scope_.shown());
        state_.pendingRefine.reset();
        loadRange(next);
    });
}

// Reads one range's own spend where the base does not answer for it. Force only forgets the stamp,
// so a read already running for the key is not doubled.
void SpendReads::loadRange(const HistoryRange& range, bool force) {
    const Key key = scope_.keyOf(range);
    if (force)
        ranges_.forget(key);
    const QDateTime now = scope_.now();
    const Calendar days = scope_.days();
    auto shown = state_.rangeSpend.find(key);
    // Stale spend gets the interval of a range that ends today, even when the range itself has
    // ended.
    const bool current = range.endsToday(now, days) ||
                         (shown != state_.rangeSpend.end() && shown->second.stale == true);
    const double interval = current ? RefreshSchedule::aiSpend() : RefreshSchedule::endedAISpend();
    // A range without spend is due at any age, so a failed first read is tried again at the next
    // call.
    const bool due = shown == state_.rangeSpend.end() || ranges_.age(key) > interval;
    if (!scope_.canRead() || !due || ranges_.running(key))
        return;

    bool refine = false;
    if (covered(range)) {
        // Base spend that is not stale answers for a covered range; only a stale base is refined
        // with a read of the range's own. With no base spend at all, nothing is refined.
        if (!state_.aiSpend || state_.aiSpend->stale != true)
            return;
        if (state_.loadingBaseSpend || (state_.refiningSpend && *state_.refiningSpend != key)) {
            // The slot holds one range: while A is refined, asking for B and then C leaves C to
            // run next.
            state_.pendingRefine = range;
            return;
        }
        state_.refiningSpend = key;
        refine = true;
    }
    // Stamped only once a read brought the range's spend.
    ReadRun run{.arguments = Command::aiSpendRange(range.spendArguments(now, days)),
                .stamped = false};
    // Cleared as the read starts, so this mark stands only between a failed attempt and the next.
    run.starting = [this, key] {
        change(Field::failedRangeSpend, [key](SpendState& s) { s.failedRangeSpend.erase(key); });
    };
    auto land = [this, key](const ReadReply& reply) {
        if (!reply.current)
            return;
        const QString cacheKey = QString::number(key);
        const QByteArray* bytes = reply.bytes();
        std::optional<AISpend> read = bytes ? decodeAs<AISpend>(*bytes) : std::nullopt;
        if (read) {
            change(Field::rangeSpend,
                   [&](SpendState& s) { s.rangeSpend.insert_or_assign(key, *read); });
            if (state_.cachedSpend.count(cacheKey))
                change(Field::cachedSpend, [&](SpendState& s) { s.cachedSpend.erase(cacheKey); });
            remember(cacheKey, *bytes);
            if (state_.rangeSpendFailed.count(key))
                change(Field::rangeSpendFailed,
                       [key](SpendState& s) { s.rangeSpendFailed.erase(key); });
            ranges_.stamp(key);
            emit landed();
            return;
        }
        // Only spend from disk is marked stale on failure; spend read since then stays as it was,
        // unlike the base, which is cleared.
        if (state_.cachedSpend.count(cacheKey)) {
            change(Field::cachedSpend, [&](SpendState& s) { s.cachedSpend.erase(cacheKey); });
            change(Field::rangeSpend, [key](SpendState& s) {
                if (auto it = s.rangeSpend.find(key); it != s.rangeSpend.end())
                    it->second.stale = true;
            });
        }
        // This mark is set by a cancelled read too and cleared when the next one starts;
        // rangeSpendFailed is not set by a cancelled read and stays through a retry until a read
        // succeeds.
        change(Field::failedRangeSpend, [key](SpendState& s) { s.failedRangeSpend.insert(key); });
        if (!reply.cancelled && !state_.rangeSpendFailed.count(key))
            change(Field::rangeSpendFailed,
                   [key](SpendState& s) { s.rangeSpendFailed.insert(key); });
    };
    // One refining read at a time; the one that waited runs next.
    auto then = [this, key, refine] {
        if (!refine || state_.refiningSpend != key)
            return;
        state_.refiningSpend.reset();
        if (state_.pendingRefine) {
            HistoryRange next = *state_.pendingRefine;
            state_.pendingRefine.reset();
            loadRange(next);
        }
    };
    ranges_.start(this, key, std::move(run), std::move(land), std::move(then));
}

// The two optional reads of the tag groupings: which tag keys a range carries, and the spend of a
// range by the values of one tag key. A failed outcome never replaces a loaded one.
template <typename T>
void SpendReads::loadVariant(
    const QString& readerKey, const HistoryRange& range, QStringList command,
    const std::optional<GroupingRead<T>>& have, bool force,
    std::function<std::optional<GroupingRead<T>>(const QByteArray&)> decode,
    std::function<void(GroupingRead<T>)> store) {
    // The copy in have only decides whether a read is due; the callers' store functions look up
    // the held outcome again when the reply arrives, since it may have changed meanwhile.
    const bool failed = have && have->isFailed();
    const bool due = spendVariantDue(have.has_value(), failed, tags_.age(readerKey),
                                     range.endsToday(scope_.now(), scope_.days()), force,
                                     RefreshSchedule::aiSpend(), RefreshSchedule::endedAISpend());
    if (!scope_.canRead() || !due || tags_.running(readerKey))
        return;
    auto land = [this, readerKey, decode = std::move(decode),
                 store = std::move(store)](const ReadReply& reply) {
        std::optional<GroupingRead<T>> outcome;
        if (const QByteArray* bytes = reply.bytes()) {
            outcome = decode(*bytes);
            if (!outcome)
                outcome = GroupingRead<T>::failed();
        } else if (reply.cancelled) {
            // A cancelled read answered nothing: its stamp is forgotten so that it does not count
            // as recent, and no outcome is stored.
            tags_.forget(readerKey);
        } else {
            outcome = GroupingRead<T>::outcome(reply.error());
        }
        if (outcome && reply.current)
            store(std::move(*outcome));
    };
    tags_.start(this, readerKey, ReadRun{.arguments = std::move(command)}, std::move(land));
}

// Reads which tag keys the range carries. For range key 30 the reader is named tag:30|#keys,
// beside tag:30|team for the spend of a tag key team.
void SpendReads::loadTagKeys(const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    std::optional<GroupingRead<std::vector<QString>>> have;
    if (auto it = state_.tagKeys.find(key); it != state_.tagKeys.end())
        have = it->second;
    loadVariant<std::vector<QString>>(
        QStringLiteral("tag:") + QString::number(key) + QStringLiteral("|#keys"), range,
        Command::aiSpendTagKeys(range.spendArguments(scope_.now(), scope_.days())), have, false,
        [](const QByteArray& bytes) -> std::optional<GroupingRead<std::vector<QString>>> {
            auto reply = decodeAs<AISpendTagKeys>(bytes);
            if (!reply)
                return std::nullopt;
            return reply->read();
        },
        [this, key](GroupingRead<std::vector<QString>> outcome) {
            auto held = state_.tagKeys.find(key);
            if (outcome.isFailed() && held != state_.tagKeys.end() && held->second.value())
                return;
            // The last loaded key list is kept apart from any range; an outcome without a value
            // leaves it alone.
            if (outcome.value())
                state_.knownTagKeys = *outcome.value();
            change(Field::tagKeys,
                   [&](SpendState& s) { s.tagKeys.insert_or_assign(key, outcome); });
        });
}

void SpendReads::loadTagSpend(const QString& tagKey, const HistoryRange& range, bool force) {
    const TagRead read{scope_.keyOf(range), tagKey};
    std::optional<GroupingRead<AISpendTags>> have;
    if (auto it = state_.tagSpend.find(read); it != state_.tagSpend.end())
        have = it->second;
    loadVariant<AISpendTags>(
        QStringLiteral("tag:") + QString::number(read.range) + QLatin1Char('|') + tagKey, range,
        Command::aiSpendTag(tagKey, range.spendArguments(scope_.now(), scope_.days())), have, force,
        [](const QByteArray& bytes) -> std::optional<GroupingRead<AISpendTags>> {
            auto reply = decodeAs<AISpendTags>(bytes);
            if (!reply)
                return std::nullopt;
            return reply->read();
        },
        [this, read](GroupingRead<AISpendTags> outcome) {
            auto held = state_.tagSpend.find(read);
            if (outcome.isFailed() && held != state_.tagSpend.end() && held->second.value())
                return;
            change(Field::tagSpend,
                   [&](SpendState& s) { s.tagSpend.insert_or_assign(read, outcome); });
        });
}

// With a source, remembers it and reads only its models; without one, serves the sources
// remembered so far. Sources are taken from spend already held, so a range without spend offers
// none to read for.
void SpendReads::loadModelSpend(const HistoryRange& range, const std::optional<QString>& sourceID) {
    if (!scope_.canRead() || state_.modelSpendUnsupported)
        return;
    std::set<QString> serve;
    if (sourceID) {
        state_.modelSpendSources.insert(*sourceID);
        serve.insert(*sourceID);
    } else {
        serve = state_.modelSpendSources;
    }
    if (serve.empty())
        return;
    const QDateTime now = scope_.now();
    const Calendar days = scope_.days();
    const double fresh =
        range.endsToday(now, days) ? RefreshSchedule::aiSpend() : RefreshSchedule::endedAISpend();
    std::vector<AISpend::Source> sources;
    if (auto read = spendData(range))
        for (const AISpend::Source& source : read->outsideCorvane(range.spendDates(now, days)))
            if (serve.count(source.id))
                sources.push_back(source);
    const Key key = scope_.keyOf(range);
    std::vector<QString> due;
    std::vector<SpendState::ModelKey> marks;
    for (const QString& model : ProductSpendChart::modelsToRead(sources)) {
        const SpendState::ModelKey at{key, model};
        if (models_.running(at))
            continue;
        std::optional<ModelSpendRead> read;
        if (auto r = state_.modelSpend.find(key); r != state_.modelSpend.end())
            if (auto m = r->second.find(model); m != r->second.end())
                read = m->second;
        const double age = models_.age(at);
        // A missing read is due at once. A good one waits for the fresh interval, while a failed
        // or stale one waits for RefreshSchedule::open().
        if (read) {
            bool staleRead = !read->failed() && read->spend->stale == true;
            if (!read->failed() && !staleRead && age < fresh)
                continue;
            if ((read->failed() || staleRead) && !(age > RefreshSchedule::open()))
                continue;
        }
        due.push_back(model);
        marks.push_back(at);
    }
    if (due.empty())
        return;
    // All due models are marked before the first batch, so another call skips those still waiting
    // for a later batch.
    models_.mark(marks);
    // The user is taken now, so that later batches still belong to the account that asked.
    modelSpendBatches(range, key, std::move(due), scope_.user());
}

// Runs the models in batches, each started whole and then awaited: with a limit of 4, ten models
// go as 4, 4 and 2. The parameters are values because the caller does not wait and its locals end
// while the reads still run.
QCoro::Task<void> SpendReads::modelSpendBatches(HistoryRange range, Key key,
                                                std::vector<QString> models,
                                                std::optional<QString> account) {
    QPointer<SpendReads> self(this);
    for (std::size_t start = 0; start < models.size(); start += ProductSpendChart::maxModels) {
        if (!self)
            co_return;
        std::vector<QCoro::Task<void>> batch;
        for (std::size_t i = start;
             i < std::min(models.size(), start + ProductSpendChart::maxModels); ++i)
            batch.push_back(readModelSpend(models[i], range, key, account));
        for (auto& read : batch)
            co_await read;
    }
}

QCoro::Task<void> SpendReads::readModelSpend(QString model, HistoryRange range, Key key,
                                             std::optional<QString> account) {
    const SpendState::ModelKey at{key, model};
    // An earlier batch may have found the grouping unsupported. The mark set in advance is taken
    // back here, as no read will follow, and a finished task is returned because this function is
    // not itself a coroutine.
    if (state_.modelSpendUnsupported || scope_.quitting()) {
        models_.unmark({at});
        return []() -> QCoro::Task<void> {
            co_return;
        }();
    }
    ReadRun run{.arguments =
                    Command::aiSpendModel(range.spendArguments(scope_.now(), scope_.days()), model),
                .account = account};
    return models_.read(this, at, std::move(run), [this, key, model](const ReadReply& reply) {
        auto store = [&](std::optional<AISpend> spend) {
            change(Field::modelSpend, [&](SpendState& s) {
                s.modelSpend[key].insert_or_assign(model, ModelSpendRead{std::move(spend)});
            });
        };
        // While this is set, loadModelSpend() returns at its start and waiting batches start no
        // read.
        auto unsupported = [&] {
            change(Field::modelSpendUnsupported,
                   [](SpendState& s) { s.modelSpendUnsupported = true; });
        };
        const QByteArray* bytes = reply.bytes();
        std::exception_ptr error = reply.error();
        std::optional<AISpend> read;
        bool hidden = false;
        if (bytes && reply.current) {
            // Availability is checked first; a reply that does not decode as such simply goes on
            // to the spend decoding.
            try {
                hidden = CLIGateway::decodeReply<AISpendAvailability>(*bytes).hidesGrouping();
            } catch (...) {
            }
            if (!hidden) {
                try {
                    read = CLIGateway::decodeReply<AISpend>(*bytes);
                } catch (...) {
                    error = std::current_exception();
                }
            }
        }
        if (bytes && !reply.current) {
            // Another account's reply.
        } else if (hidden) {
            unsupported();
        } else if (read) {
            const bool available = read->isAvailable();
            store(available ? std::move(read) : std::nullopt);
        } else if (CLIGateway::rejectsArguments(error)) {
            unsupported();
        } else {
            // A failed reread keeps the figures already loaded. Otherwise an empty read is stored,
            // so the model counts as failed and waits before the next try; a cancelled reply or
            // one no longer current stores nothing.
            bool hasSpend = false;
            if (auto r = state_.modelSpend.find(key); r != state_.modelSpend.end())
                if (auto m = r->second.find(model); m != r->second.end())
                    hasSpend = !m->second.failed();
            if (reply.current && !reply.cancelled && !hasSpend)
                store(std::nullopt);
        }
    });
}
