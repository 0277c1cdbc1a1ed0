#pragma once

#include "usage/AISpend.h"
#include "usage/Calendar.h"
#include "usage/HistoryRange.h"
#include "usage/Usage.h"

#include <QDateTime>
#include <cstdint>
#include <map>
#include <optional>

// Which AI-spend read answers a range, the service spend the read does not show yet, and the
// spend limit of its own period. Pure: every input is given.
namespace SpendLimits {

using Key = std::int64_t; // HistoryRange::key

// The base read when it covers the range (or the range's own read when fetched close enough to
// it); else the range's own read; else the base for a range ending today.
std::optional<AISpend> spendData(const HistoryRange& range, const std::optional<AISpend>& base,
                                 const std::map<Key, AISpend>& reads, const QDateTime& now,
                                 const Calendar& calendar);

// Service spend of a range ending today that the base read does not show yet, bounded by the
// last two days of the range's series; 0 below a dollar or where the limit's period and the
// range do not start together in both the local and the UTC calendar.
double pendingCorvaneSync(const HistoryRange& range, const std::optional<Usage>& usage,
                          const std::optional<AISpend>& baseSpend, const QDateTime& now,
                          const Calendar& calendar);

// The pending sync of the limit's own period (month, day, or today's gap for a week).
double effectiveLimitPendingSync(const std::optional<Usage>& usage,
                                 const std::map<Key, Usage>& rangeUsage,
                                 const std::optional<AISpend>& aiSpend, const QDateTime& now,
                                 const Calendar& calendar);

// The account's spend limit with the pending sync of its period added (from a dollar up); none
// without a limit.
std::optional<AISpend::Progress> effectiveLimit(const std::optional<Usage>& usage,
                                                const std::map<Key, Usage>& rangeUsage,
                                                const std::optional<AISpend>& aiSpend,
                                                const QDateTime& now, const Calendar& calendar);

} // namespace SpendLimits
