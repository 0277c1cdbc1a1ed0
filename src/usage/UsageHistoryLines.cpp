#include "usage/UsageHistory.h"

#include <cmath>

namespace {

UsageHistory::Group group(const QString& id, const QString& label, int rank, bool isOther,
                          const std::vector<double>& values) {
    UsageHistory::Group g;
    g.id = id;
    g.label = label;
    g.rank = rank;
    g.isOther = isOther;
    g.spendByDay.reserve(values.size());
    for (double v : values) {
        double clean = std::isfinite(v) && v > 0 ? v : 0;
        g.spendByDay.push_back(clean);
        g.spend += clean;
    }
    g.tokensByDay.assign(values.size(), 0);
    return g;
}

} // namespace

UsageHistory::UsageHistory(const std::vector<Line>& lines,
                           const std::optional<std::vector<double>>& other,
                           const std::vector<QString>& days, bool singleDay) {
    dates = days;
    for (const Line& line : lines)
        groups.push_back(group(line.id, line.label, int(groups.size()), false, line.byDay));
    if (other)
        groups.push_back(group(QStringLiteral("other"), QStringLiteral("Other models"),
                               int(groups.size()), true, *other));

    std::vector<double> totals(dates.size(), 0);
    bool perDay = dates.size() >= 2;
    for (const Group& g : groups) {
        for (std::size_t i = 0; i < totals.size() && i < g.spendByDay.size(); ++i)
            totals[i] += g.spendByDay[i];
        if (g.spendByDay.size() != dates.size())
            perDay = false;
    }
    if (perDay) {
        spendByDay = totals;
        tokensByDay.assign(dates.size(), 0);
    }

    bool anySpend = false;
    for (const Group& g : groups)
        anySpend = anySpend || g.spend != 0;
    int spendDays = 0;
    for (double t : totals)
        spendDays += t > 0 ? 1 : 0;
    if (!anySpend)
        mode = Mode::empty;
    else if (singleDay || spendByDay.empty() || spendDays < 2)
        mode = Mode::single;
    else
        mode = Mode::line;
}
