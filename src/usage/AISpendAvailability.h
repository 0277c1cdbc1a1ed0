#pragma once

#include "cli/Wire.h"
#include "usage/GroupingRead.h"

#include <QString>
#include <optional>

// The availability header of an AI-spend reply, read before the full reply.
struct AISpendAvailability {
    std::optional<bool> available;
    std::optional<QString> reason;

    static AISpendAvailability decode(const Wire::Fields& f) {
        return {f.optional<bool>("available"), f.optional<QString>("reason")};
    }

    // The account cannot read spend split this way at all (not a passing failure).
    bool hidesGrouping() const {
        return available == false && reason && GroupingReads::hidingReasons().contains(*reason);
    }
};
