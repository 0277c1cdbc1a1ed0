/*
 * Both loads go through loadSpendVariant, which decides whether a read is due, allows one run at a
 * time per reader key and starts a coroutine that awaits the CLI. The caller supplies two
 * functions: decode turns the reply into an outcome, and store puts that outcome into the spend
 * state under the range's key. The account is noted before the run and compared afterwards, so a
 * reply that outlives a change of account is not stored.
 */
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// The two optional AI-spend reads of the tag groupings: which tag keys a range carries, and the
// spend of a range by the values of one tag key. A failed outcome never replaces a loaded one.

namespace {
// Any decoding error becomes nullopt, and its reason is dropped. The decode functions below pass
// the nullopt on, and loadSpendVariant turns it into a failed outcome.
template <typename T> std::optional<T> decodeAs(const QByteArray& bytes) {
    try {
        return CLIGateway::decodeReply<T>(bytes);
    } catch (...) {
        return std::nullopt;
    }
}
} // namespace

template <typename T>
void Companion::loadSpendVariant(
    const QString& readerKey, const HistoryRange& range, QStringList command,
    const std::optional<GroupingRead<T>>& have, bool force,
    std::function<std::optional<GroupingRead<T>>(const QByteArray&)> decode,
    std::function<void(GroupingRead<T>)> store) {
    auto last = spend_.lastTagRead.find(readerKey);
    // A reader key with no entry is given an invalid time, for which secondsSince returns 1e18, so
    // a first read has the greatest possible age.
    const double age = secondsSince(last == spend_.lastTagRead.end() ? QDateTime() : last->second);
    const bool failed = have && have->isFailed();
    const bool due =
        spendVariantDue(have.has_value(), failed, age, range.endsToday(now(), calendar()), force,
                        RefreshSchedule::aiSpend(), RefreshSchedule::endedAISpend());
    if (!canRead() || !due || spend_.loadingTagReads.count(readerKey))
        return;
    // Both marks are set before the coroutine starts, so a second call for the same key returns
    // early. The age counts from the start of a read, not from its end.
    spend_.loadingTagReads.insert(readerKey);
    spend_.lastTagRead[readerKey] = now();
    auto worker = gateway_->newReader(readerKey);
    const std::optional<QString> account = signedInUser();

    // The read itself: a main-thread task that resumes after the CLI run.
    auto read = [](QPointer<Companion> self, QString readerKey, QStringList command,
                   std::shared_ptr<CLIWorker> worker, std::optional<QString> account,
                   std::function<std::optional<GroupingRead<T>>(const QByteArray&)> decode,
                   std::function<void(GroupingRead<T>)> store) -> QCoro::Task<void> {
        std::optional<GroupingRead<T>> outcome;
        try {
            auto run = self->gateway_->run(command, worker, {});
            QByteArray bytes = co_await run;
            // The model may have been destroyed during the wait, so self is tested before any
            // member is touched, here and in the handler.
            if (!self)
                co_return;
            outcome = decode(bytes);
            if (!outcome)
                outcome = GroupingRead<T>::failed();
        } catch (...) {
            if (!self)
                co_return;
            // A cancelled run says nothing about the data: no outcome is stored, and the start
            // time is removed so that the next call sees an age of 1e18 again. Other errors become
            // an outcome and keep the time, which spaces out the retries.
            if (worker->isCancelled())
                self->spend_.lastTagRead.erase(readerKey);
            else
                outcome = GroupingRead<T>::outcome(std::current_exception());
        }
        if (outcome && self->signedInUser() == account)
            store(std::move(*outcome));
        // Reached after success, failure, cancellation and a change of account alike. Without it
        // the key would stay marked as loading and block every later read.
        self->spend_.loadingTagReads.erase(readerKey);
        self->gateway_->endReader(readerKey, worker);
    };
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself.
    read(QPointer<Companion>(this), readerKey, std::move(command), worker, account,
         std::move(decode), std::move(store));
}

void Companion::loadTagKeys(const HistoryRange& range) {
    const Key key = keyOf(range);
    std::optional<GroupingRead<std::vector<QString>>> have;
    if (auto it = spend_.tagKeys.find(key); it != spend_.tagKeys.end())
        have = it->second;
    QPointer<Companion> self(this);
    loadSpendVariant<std::vector<QString>>(
        QStringLiteral("tag:") + QString::number(key) + QStringLiteral("|#keys"), range,
        Command::aiSpendTagKeys(range.spendArguments(now(), calendar())), have, false,
        [](const QByteArray& bytes) -> std::optional<GroupingRead<std::vector<QString>>> {
            auto reply = decodeAs<AISpendTagKeys>(bytes);
            if (!reply)
                return std::nullopt;
            return reply->read();
        },
        [self, key](GroupingRead<std::vector<QString>> outcome) {
            if (!self)
                return;
            auto held = self->spend_.tagKeys.find(key);
            if (outcome.isFailed() && held != self->spend_.tagKeys.end() && held->second.value())
                return;
            // Not kept per range: the latest loaded reply replaces the list, whichever range it
            // was for.
            if (outcome.value())
                self->spend_.knownTagKeys = *outcome.value();
            self->update(Field::tagKeys, self->spend_.tagKeys,
                         [&](auto& map) { map.insert_or_assign(key, outcome); });
        });
}

void Companion::loadTagSpend(const QString& tagKey, const HistoryRange& range, bool force) {
    // Range and tag key together identify the entry, so the same tag over two ranges is held
    // twice.
    const TagRead read{keyOf(range), tagKey};
    std::optional<GroupingRead<AISpendTags>> have;
    if (auto it = spend_.tagSpend.find(read); it != spend_.tagSpend.end())
        have = it->second;
    QPointer<Companion> self(this);
    loadSpendVariant<AISpendTags>(
        QStringLiteral("tag:") + QString::number(read.range) + QLatin1Char('|') + tagKey, range,
        Command::aiSpendTag(tagKey, range.spendArguments(now(), calendar())), have, force,
        [](const QByteArray& bytes) -> std::optional<GroupingRead<AISpendTags>> {
            auto reply = decodeAs<AISpendTags>(bytes);
            if (!reply)
                return std::nullopt;
            return reply->read();
        },
        [self, read](GroupingRead<AISpendTags> outcome) {
            if (!self)
                return;
            auto held = self->spend_.tagSpend.find(read);
            if (outcome.isFailed() && held != self->spend_.tagSpend.end() && held->second.value())
                return;
            self->update(Field::tagSpend, self->spend_.tagSpend,
                         [&](auto& map) { map.insert_or_assign(read, outcome); });
            // Drops the grouped memos of all ranges and tags, not only those of this read.
            self->memos_.grouped.clear();
        });
}
