#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One candidate line of the usage history chart before the lines are folded into a chart.
struct GroupedLine {
    QString id;
    QString label;
    double spend = 0;
    double tokens = 0;
    std::vector<double> spendByDay;
    std::vector<double> tokensByDay;
    // Named before any unpinned line when lines must be folded.
    bool pinned = false;
    // Never shown on its own: always part of "Other".
    bool alwaysOther = false;
    std::optional<std::uint32_t> colorHex;

    // An empty line of `days` zero days.
    static GroupedLine empty(QString id, QString label, std::size_t days, bool pinned = false) {
        GroupedLine line;
        line.id = std::move(id);
        line.label = std::move(label);
        line.spendByDay.assign(days, 0.0);
        line.tokensByDay.assign(days, 0.0);
        line.pinned = pinned;
        return line;
    }

    bool operator==(const GroupedLine&) const = default;
};
