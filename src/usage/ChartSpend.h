#pragma once

#include "usage/AISpend.h"

#include <QSet>
#include <QString>
#include <optional>

// The AI-spend read a chart window draws from: a read to use, or none yet (loading or failed).
struct ChartSpend {
    enum class Kind { use, loading, failed };
    Kind kind = Kind::loading;
    // Set for `use`.
    std::optional<AISpend> read;

    static ChartSpend use(AISpend read) { return {Kind::use, std::move(read)}; }
    static ChartSpend loading() { return {Kind::loading, std::nullopt}; }
    static ChartSpend failed() { return {Kind::failed, std::nullopt}; }

    // The base read when it covers the window (or the window's own read when that is fresh
    // enough), else the window's read, else loading or failed by the reads' last outcomes.
    static ChartSpend choose(const QSet<QString>& spendDates, const std::optional<AISpend>& aiSpend,
                             const std::optional<AISpend>& windowSpend, bool aiSpendFailed,
                             bool windowFailed);
};

// Whether a new read of a grouping's AI spend should start: none held or forced; otherwise once
// the read is older than `current` seconds (a failed read, or a range that ends today) or
// `ended` seconds (a range that ended before today).
bool spendVariantDue(bool have, bool failed, double age, bool endsToday, bool force, double current,
                     double ended);
