#pragma once

#include "usage/UsageHistory.h"

#include <QString>
#include <vector>

using Ids = std::vector<QString>;

// The ids of chart lines, in order.
inline Ids ids(const std::vector<UsageHistory::Group>& groups) {
    Ids out;
    for (const auto& g : groups)
        out.push_back(g.id);
    return out;
}

inline Ids ids(const UsageHistory& history) {
    return ids(history.groups);
}

// The ids of the rows folded into "Other", in order.
inline Ids memberIds(const UsageHistory& history) {
    Ids out;
    for (const auto& m : history.members)
        out.push_back(m.id);
    return out;
}
