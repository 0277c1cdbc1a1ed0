#pragma once

#include "platform/Clock.h"
#include "platform/ValueOrError.h"
#include "usage/HarnessTotals.h"
#include "usage/SnapshotLine.h"
#include "usage/Usage.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The account's usage as the central model holds it: today's and each range's, split by harness
// and by API key, with what of it is loading, failed or put back from the day's cache, and
// whether the first range to show is decided. A plain value: Companion writes it and announces
// each published change; the writes of the snapshot's usage sections and the rules that read
// only these values are its members.
struct UsageState {
    Q_GADGET

public:
    using Key = std::int64_t; // HistoryRange::key
    // Every published value, for UsageReads::changed(Field).
    enum class Field {
        usage,
        usageUnavailable,
        harnessUsage,
        usageErrors,
        loadingUsage,
        rangeUsage,
        rangeHarnessUsage,
        harnessTotals,
        keyTotals,
        rangeFailed,
        loadingRange,
        harnessGroupUsage,
        harnessGroupFailed,
        cachedUsage,
        defaultRangeDecided,
    };
    Q_ENUM(Field)

    // What one write did.
    struct Applied {
        bool taken = false; // the value was held
        bool live = false;  // a live harness read landed: the model remembers the layout
        std::vector<Field> written;
    };

    // Published: each write is announced under the field of its name.
    std::optional<Usage> usage; // today's
    bool usageUnavailable = false;
    std::map<QString, Usage> harnessUsage;  // today's, by harness
    std::map<QString, QString> usageErrors; // by usageKey
    std::set<QString> loadingUsage;         // by usageKey
    std::map<Key, Usage> rangeUsage;
    std::map<Key, std::map<QString, Usage>> rangeHarnessUsage;
    std::map<Key, std::map<QString, HarnessTotals::Row>> harnessTotals;
    std::map<Key, std::vector<Usage::GroupSpend>> keyTotals;
    std::set<Key> rangeFailed;
    std::set<Key> loadingRange;
    std::map<Key, Usage> harnessGroupUsage;
    std::set<Key> harnessGroupFailed;
    std::set<Key> cachedUsage;
    bool defaultRangeDecided = false;

    // The reads' own bookkeeping.
    std::set<Key> loadingTotals;
    std::set<Key> loadingKeyTotals;
    std::map<Key, SteadyTime> lastKeyTotals;
    std::map<Key, SteadyTime> lastHarnessTotals;
    bool harnessTotalsUnsupported = false;
    std::set<Key> staleHarnessTotals;
    std::map<QString, SteadyTime> lastHarnessUsage; // by usageKey
    std::map<Key, SteadyTime> lastRangeLoad;
    // Snapshot streams running by window they read (1: today's); a window being streamed is not
    // read again beside it.
    std::map<Key, int> snapshotWindows;
    bool checkedDefaultRange = false;
    // The day's cache was written shortly before launch: what it put back is not shown stale.
    bool restoredRecently = false;

    // A harness's read of one range: the harness alone for today.
    static QString usageKey(const QString& harness, Key key);

    // One usage section of the snapshot ("usage" from the cache or of a range, "harness_totals",
    // "harness_usage"); today's live usage goes through storeToday() and failToday(), which the
    // model pairs with the account's state.
    Applied apply(const SnapshotLine& line, bool cached, SteadyTime now);
    Applied applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome, bool cached,
                        SteadyTime now);
    Applied applyHarnessUsage(const QString& harness, Key days, const ValueOrError<Usage>& outcome,
                              bool cached, SteadyTime now);
    std::vector<Field> storeToday(const Usage& today);
    std::vector<Field> failToday();
    std::vector<Field> storeRange(Key key, const Usage& read, SteadyTime now);
    // A failed range read; the last usage of the range stays on show.
    std::vector<Field> failRange(Key key);
    // A harness's read of a range that failed with the stream that was to bring it: the error
    // its card and row show, so they stop waiting; where its usage of the range is at hand that
    // stays on show instead.
    std::vector<Field> failHarnessUsage(const QString& harness, Key key);

    // Forgets the account's reads; the loading sets stay, as their reads still run and end them.
    std::vector<Field> reset();
    // The harness, key-total, range and group reads, which belong to one account and one day.
    std::vector<Field> clearReads();

    // The usage of a range by its key (1: today's); none before its read.
    const Usage* of(Key key) const;
    // Shows usage put back from an older day's cache.
    bool stale(Key key) const { return cachedUsage.count(key) && !restoredRecently; }
};
