#pragma once

#include "usage/Usage.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Where a window's cost came from, for the "Where this cost came from" popover.
struct CostSplit {
    enum class Kind { billed, ownKeys, sharedUnbilled, outsideCorvane };

    struct Part {
        Kind kind;
        double amount;
        // Of the total, 0 to 1.
        double share;

        QString id() const { return rawValue(kind); }
        QString label() const { return CostSplit::label(kind); }
        std::uint32_t fillHex() const { return CostSplit::fillHex(kind); }
        bool operator==(const Part&) const = default;
    };

    double total = 0;
    std::vector<Part> parts;
    // Unbilled shared-key cost to mention beside the parts when it is not itself a part.
    std::optional<double> unbilledNote;

    bool operator==(const CostSplit&) const = default;

    // None without a finite, non-negative estimate or when every part is under half a cent.
    static std::optional<CostSplit> make(const Usage::Summary& summary, double outsideCorvane);

    static QString rawValue(Kind kind);
    static std::optional<Kind> fromRawValue(const QString& raw);
    static QString label(Kind kind);
    static std::uint32_t fillHex(Kind kind);
};
