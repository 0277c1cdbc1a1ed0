#pragma once

#include "cli/Harness.h"
#include "companion/KeyedRead.h"
#include "companion/PublishedField.h"
#include "companion/ReadScope.h"
#include "companion/UsageState.h"
#include "platform/ValueOrError.h"
#include "usage/HarnessTotals.h"
#include "usage/HistoryRange.h"
#include "usage/SnapshotLine.h"
#include "usage/Usage.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CLIWorker;
class HarnessActions;

// The account's usage and the reads that bring it: today's and each range's, by harness and by
// API key, the harness totals and the probe of the first range to show. It holds the
// UsageState and announces each published change through changed(Field), in assignment order
// (also of an equal value). Main thread only.
class UsageReads : public QObject {
    Q_OBJECT

public:
    using Key = UsageState::Key;
    using Field = UsageState::Field;

    // The harnesses whose own usage is read are the displayed rows of the actions.
    UsageReads(const ReadScope& scope, const HarnessActions& actions, QObject* parent = nullptr);

    const UsageState& state() const { return state_; }

    // ===== What the views read

    // A range's usage (today's for today); none before its read.
    const Usage* of(const HistoryRange& range) const;
    bool isLoading(const HistoryRange& range) const;
    // Shows usage put back from an older day's cache.
    bool stale(const HistoryRange& range) const;

    // ===== Writes

    // A usage section of the snapshot or the day's cache ("usage" of a range or from the cache,
    // "harness_totals", "harness_usage"); today's live usage is the model's.
    bool apply(const SnapshotLine& line, bool cached);
    bool applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome, bool cached);
    bool applyHarnessUsage(const QString& harness, Key days, const ValueOrError<Usage>& outcome,
                           bool cached);
    // Runs one of the state's rules (it returns the values it wrote) and announces them.
    template <typename Rule> void write(Rule&& rule) { announce(std::forward<Rule>(rule)(state_)); }
    // Changes one published value in place and announces it.
    template <typename Change> void change(Field field, Change&& change) {
        publishChange(*this, field, state_, std::forward<Change>(change));
    }
    // The reads' own bookkeeping, never announced (the snapshot's windows, the probe's mark).
    UsageState& bookkeeping() { return state_; }

    // ===== Reads

    // A range's usage (never today's, which the refresh reads); force reads one read lately.
    void loadRange(const HistoryRange& range, bool force);
    // A snapshot stream reading these ranges marks them loading, and clears them as they land.
    void markLoading(const std::vector<Key>& ranges, bool loading);
    // The harness totals when they have aged, else the harnesses' own reads that have.
    void loadHarnessReads(const HistoryRange& range);
    void loadHarnessTotals(const HistoryRange& range);
    void loadHarnessDetails(const HistoryRange& range);
    // Only the agents that `wanted` picks.
    void loadHarnessDetails(const HistoryRange& range,
                            const std::function<bool(const Harness&)>& wanted);
    void loadHarnessUsage(const QString& harness, const HistoryRange& range);
    // The usage by API key of the range shown.
    void loadKeyTotals();
    // Once per account, while the user chose no range: reads the last 30 days and the week to
    // decide whether the week is shown first.
    void chooseDefaultRange();

signals:
    void changed(UsageReads::Field field);
    // A live harness figure landed: the rows' layout may have settled.
    void landed();
    // The probe found the week to be the first range to show, and the user chose none yet.
    void weekChosen();

private:
    void announce(const std::vector<Field>& fields);
    QCoro::Task<void> defaultRangeProbe(std::shared_ptr<CLIWorker> month,
                                        std::shared_ptr<CLIWorker> week,
                                        std::optional<QString> user, Key weekKey);

    const ReadScope& scope_;
    const HarnessActions& actions_;
    UsageState state_;
    KeyedRead<Key> ranges_;
    KeyedRead<Key> totals_;
    KeyedRead<Key> keyTotals_;
    KeyedRead<QString> harnessUsage_;
};
