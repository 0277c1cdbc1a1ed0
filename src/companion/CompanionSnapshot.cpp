/*
 * Builds one snapshot command, lets a helper coroutine feed its output lines into a stream, and
 * applies them as they arrive for as long as the harness revision is the captured one. Given
 * windows make a partial run; without them the run is a full one that picks its own windows, may
 * settle the default range, and ends by saving or clearing the day's cache. Loading marks and
 * window counts set before the run are taken back after success and failure alike, and a failure
 * is then rethrown.
 */
#include "cli/AccountStatus.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/LineStream.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "usage/RefreshSchedule.h"
#include "usage/SnapshotCache.h"
#include "usage/SpendCache.h"

#include <QPointer>

// The streamed snapshot: one CLI run whose lines are applied on the main thread as they arrive
// and, after a complete full refresh of a connected account, kept as the day's cache.

namespace {

using Key = UsageReads::Key;

struct RunEnd {
    std::exception_ptr error;
};

// Runs the command and feeds its lines into the stream; finishes the stream however it ends.
QCoro::Task<void> pump(QPointer<Companion> self, QStringList command,
                       std::shared_ptr<CLIWorker> worker, std::shared_ptr<LineStream> stream,
                       std::shared_ptr<RunEnd> end) {
    try {
        if (!self)
            throw CLIError::cancelled();
        auto running = self->gateway().run(
            command, worker, {.onStandardOutputLine = [stream](const QByteArray& line) {
                stream->push(line);
            }});
        co_await running;
    } catch (...) {
        // Stored before the stream is finished, because the reader looks at the error as soon as
        // the stream ends.
        end->error = std::current_exception();
    }
    stream->finish();
}

// Whether the status line reads as an account status; the error it carries instead, if any.
bool tells(const SnapshotLine& line, std::optional<QString>* error) {
    // The decoded value is thrown away; only whether it decodes matters. A failing line without an
    // error text leaves the earlier text in place.
    try {
        line.decode<AccountStatus>();
        return true;
    } catch (...) {
        if (line.error)
            *error = line.error;
        return false;
    }
}

QList<int> listOf(const std::set<Key>& keys) {
    QList<int> list;
    for (Key k : keys)
        list.append(int(k));
    return list;
}

} // namespace

QCoro::Task<void> Companion::streamSnapshot(int captured, std::shared_ptr<CLIWorker> worker,
                                            std::optional<std::set<Key>> windows) {
    QPointer<Companion> self(this);
    rollOverDay();
    bool probing = false;
    if (!windows) {
        history_->loadReadsBesideSnapshot(true);
        // The default range is probed only by a full refresh, while it is still unchecked and no
        // range was picked.
        probing = !usage_->state().checkedDefaultRange && !selection_->pickedRange();
    }

    const QDateTime moment = scope_.now();
    const Calendar days = scope_.days();
    const Key week = HistoryRange::week().key(moment, days);
    const Key month = HistoryRange::month().key(moment, days);

    std::set<Key> W;
    if (windows) {
        W = *windows;
    } else {
        W.insert(1);
        if (selection_->historyRange().endsToday(moment, days))
            W.insert(selection_->historyRange().key(moment, days));
        if (probing)
            W.insert(week);
        for (Key k : {week, month}) {
            // Key 1 is in the set already, so a week or month that is only one day old adds
            // nothing.
            if (k < 2)
                continue;
            auto last = usage_->state().lastRangeLoad.find(k);
            // A range never loaded gets a huge age, so it counts as overdue.
            double age = last == usage_->state().lastRangeLoad.end()
                             ? 1e18
                             : scope_.secondsSince(last->second);
            if (age > RefreshSchedule::aiSpend())
                W.insert(k);
        }
    }
    // U is asked for as usage only. If W is {1, 3, 12} during a probe, U becomes {1, 3, 12, 30},
    // and the ranges marked as loading are 3 and 12.
    std::set<Key> U = W;
    if (probing)
        U.insert(30);

    // A first refresh knows no harness yet: the workloads come along.
    const bool workloads = !windows && (harnessActions_->harnesses().empty() ||
                                        workloadReads_->due(displayHarnesses()));

    QList<int> windowList = listOf(W);
    QStringList command = Command::snapshot(
        listOf(U), usage_->state().harnessTotalsUnsupported ? QList<int>{} : windowList, windowList,
        workloads);

    std::set<Key> R = W;
    R.erase(1);
    const std::vector<Key> ranges(R.begin(), R.end());
    usage_->markLoading(ranges, true);
    std::set<QString> H;
    if (workloads)
        for (const Harness& h : displayHarnesses())
            if (h.connected)
                H.insert(h.harness);
    workloads_->changeLoadingStrategies([&](auto& set) { set.insert(H.begin(), H.end()); });
    // A count rather than a flag, since overlapping runs may stream the same window and each gives
    // back only its own share.
    for (Key k : W)
        ++usage_->bookkeeping().snapshotWindows[k];

    auto stream = std::make_shared<LineStream>();
    auto end = std::make_shared<RunEnd>();
    // Not awaited here: the loop below consumes the lines while the command runs, and the outcome
    // comes back through the shared end record.
    pump(self, command, worker, stream, end);

    bool expired = false;
    std::optional<Usage> monthUsage, weekUsage;
    bool monthReceived = false, weekReceived = false, decided = false;
    std::vector<QString> order;
    std::map<QString, SnapshotLine> kept;
    bool anyLine = false;
    bool told = false; // a status line read as the account's status
    std::optional<QString> statusError;

    while (true) {
        auto next = stream->next();
        std::optional<QByteArray> bytes = co_await next;
        if (!self)
            co_return;
        if (!bytes)
            break;
        std::optional<SnapshotLine> line = SnapshotLine::parse(*bytes);
        anyLine = anyLine || line;
        // Judged before the revision test, so a status line still counts when a harness change
        // keeps it from being applied.
        if (line && line->section == QLatin1String("status") && !told)
            told = tells(*line, &statusError);
        // The remaining lines are still read to the end of the stream, so the run's error is known
        // before the clean-up.
        if (harnessActions_->revision() != captured || !line)
            continue;
        if (expired && line->section != QLatin1String("status"))
            continue;
        const bool isUsage = line->section == QLatin1String("usage") && line->days;
        // These two windows feed the choice of the default range. A line that fails to decode
        // counts as received, with no usage, so the choice does not wait for it.
        if (isUsage && (*line->days == 30 || *line->days == week)) {
            std::optional<Usage> decoded;
            try {
                decoded = line->decode<Usage>();
            } catch (...) {
            }
            if (*line->days == 30) {
                monthUsage = decoded;
                monthReceived = true;
            }
            if (*line->days == week) {
                weekUsage = decoded;
                weekReceived = true;
            }
        }
        bool applied = apply(*line, false);
        if (isUsage) {
            // Once today's usage shows an expired session, only status lines are let through.
            if (*line->days == 1 && account_->sessionExpired())
                expired = true;
            usage_->markLoading({*line->days}, false);
        }
        if (line->section == QLatin1String("workloads") && line->harness) {
            QString h = *line->harness;
            workloads_->changeLoadingStrategies([h](auto& set) { set.erase(h); });
        }
        if (probing && !decided && monthReceived && weekReceived) {
            // Without a connected account the choice stays open, to be made after the stream if
            // the account is connected by then.
            if (scope_.connected()) {
                history_->decideDefaultRange(monthUsage, weekUsage);
                decided = true;
            }
        }
        if (applied && line->data) {
            QString key = line->key();
            // The latest line of a key wins but keeps its first place: keys a, b, a give the order
            // a, b with the second a's content.
            if (!kept.count(key))
                order.push_back(key);
            kept.insert_or_assign(key, *line);
        }
    }

    // Clean-up, also after a failed run.
    auto cleanUp = [&] {
        usage_->markLoading(ranges, false);
        workloads_->changeLoadingStrategies([&](auto& set) {
            for (const QString& h : H)
                set.erase(h);
        });
        auto& streamed = usage_->bookkeeping().snapshotWindows;
        for (Key k : W) {
            auto it = streamed.find(k);
            // A missing entry is read as 1 and so ends at 0, and the count never drops below 0.
            // With two runs on one window, 2 becomes 1 and the window still counts as streamed.
            int count = it == streamed.end() ? 1 : it->second;
            streamed[k] = std::max(0, count - 1);
        }
    };

    // A stream without a single snapshot line (garbage, a cut line, nothing) failed, whatever
    // the CLI's status: the day's cache stays as it is. So did a full one that never told the
    // account's status: garbage is a failed read, never a signed-out account.
    if (!end->error && (!anyLine || (!windows && !told)))
        end->error = std::make_exception_ptr(
            CLIError::failed(0, statusError.value_or(CLIError::genericMessage)));
    if (end->error) {
        // A failed run still settles a pending default range from whatever usage arrived, provided
        // no harness change intervened.
        if (probing && !decided && harnessActions_->revision() == captured)
            history_->decideDefaultRange(monthUsage, weekUsage);
        cleanUp();
        std::rethrow_exception(end->error);
    }
    // Partial runs, and full ones overtaken by a harness change, leave the day's cache untouched.
    if (!windows && harnessActions_->revision() == captured) {
        if (scope_.connected()) {
            if (probing && !decided)
                history_->decideDefaultRange(monthUsage, weekUsage);
            history_->loadReadsBesideSnapshot(false);
            std::vector<SnapshotLine> lines;
            for (const QString& key : order)
                lines.push_back(kept.at(key));
            SnapshotCache::saveInBackground(std::move(lines), snapshotDirectory_);
            prefetchModelCatalogs();
        } else {
            SnapshotCache::clearInBackground(snapshotDirectory_);
            SpendCache::clear(snapshotDirectory_);
            // A lapsed sign-in keeps its state.
            if (!(account_->status() && account_->status()->authenticated))
                refreshLoop_->succeeded();
        }
    }
    cleanUp();
}
