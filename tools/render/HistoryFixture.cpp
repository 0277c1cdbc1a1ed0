/*
 * Builds the chart's usage history from a fixture's "history" map. The days are settled first,
 * since their count sets the length that each group's series must have; the groups are then read
 * and summed into their own totals and the daily totals, and the chart's mode follows from those
 * sums. A malformed history ends the reading with an error text and no result.
 */
#include "HistoryFixture.h"

#include "usage/UsageHistory.h"

#include <QColor>
#include <QDate>
#include <algorithm>
#include <cmath>

namespace HistoryFixture {

namespace {

std::vector<double> numbers(const QVariant& list) {
    std::vector<double> out;
    for (const QVariant& v : list.toList())
        out.push_back(v.toDouble());
    return out;
}

} // namespace

// None comes back both for a missing "history" and for a bad one; only the bad one writes to
// error, so the caller must start with an empty string to tell them apart.
std::optional<UsageHistory> read(const QVariantMap& fixture, QString* error) {
    if (!fixture.contains(QStringLiteral("history")))
        return std::nullopt;
    const QVariantMap h = fixture.value(QStringLiteral("history")).toMap();
    const QVariantList groups = h.value(QStringLiteral("groups")).toList();
    UsageHistory history;

    std::size_t days = 0;
    // The longest spend list sets the number of days when no dates are given; a shorter group is
    // then refused below.
    for (const QVariant& g : groups)
        days =
            std::max(days, std::size_t(g.toMap().value(QStringLiteral("spend")).toList().size()));
    if (h.contains(QStringLiteral("dates"))) {
        for (const QVariant& d : h.value(QStringLiteral("dates")).toList())
            history.dates.push_back(d.toString());
    } else {
        const QString end = h.value(QStringLiteral("end"), QStringLiteral("today")).toString();
        const QDate last = end == QLatin1String("today") ? QDate::currentDate()
                                                         : QDate::fromString(end, Qt::ISODate);
        if (!last.isValid()) {
            *error = QStringLiteral("history.end is not a day: ") + end;
            return std::nullopt;
        }
        for (std::size_t i = 0; i < days; ++i)
            history.dates.push_back(
                last.addDays(qint64(i) - qint64(days) + 1).toString(Qt::ISODate));
    }
    const std::size_t n = history.dates.size();
    history.spendByDay.assign(n, 0);
    history.tokensByDay.assign(n, 0);

    int rank = 0;
    for (const QVariant& value : groups) {
        const QVariantMap g = value.toMap();
        UsageHistory::Group group;
        group.id = g.value(QStringLiteral("id")).toString();
        group.label = g.value(QStringLiteral("label"), group.id).toString();
        group.isOther = g.value(QStringLiteral("other")).toBool();
        // The folded group takes no number, so the others stay consecutive: a group, the folded
        // one and another group get 0, -1 and 1.
        group.rank = group.isOther ? -1 : rank++;
        group.spendByDay = numbers(g.value(QStringLiteral("spend")));
        group.tokensByDay = numbers(g.value(QStringLiteral("tokens")));
        // Without tokens they are derived from the spend, 40000 for each unit: 0.5 gives 20000.
        // This comes before the length check, so derived lists pass whenever the spend does.
        if (group.tokensByDay.empty())
            for (double v : group.spendByDay)
                group.tokensByDay.push_back(std::round(v * 40000));
        if (group.spendByDay.size() != n || group.tokensByDay.size() != n) {
            *error =
                QStringLiteral("group ") + group.id + QStringLiteral(" has not one value a day");
            return std::nullopt;
        }
        // The mask drops the alpha byte that rgb() sets: "#ff8000" is 0xffff8000 and becomes
        // 0xff8000.
        if (g.contains(QStringLiteral("color")))
            group.colorHex = QColor(g.value(QStringLiteral("color")).toString()).rgb() & 0xffffff;
        // The indexing relies on the length check above, which made both series exactly n long.
        for (std::size_t i = 0; i < n; ++i) {
            group.spend += group.spendByDay[i];
            group.tokens += group.tokensByDay[i];
            history.spendByDay[i] += group.spendByDay[i];
            history.tokensByDay[i] += group.tokensByDay[i];
        }
        history.groups.push_back(std::move(group));
    }
    for (const QVariant& value : h.value(QStringLiteral("members")).toList()) {
        const QVariantMap m = value.toMap();
        history.members.push_back({m.value(QStringLiteral("id")).toString(),
                                   m.value(QStringLiteral("label")).toString(),
                                   m.value(QStringLiteral("spend")).toDouble(),
                                   m.value(QStringLiteral("tokens")).toDouble()});
    }
    // Counts the days with any spend or tokens; a line needs at least two of them.
    int active = 0;
    for (std::size_t i = 0; i < n; ++i)
        active += history.spendByDay[i] > 0 || history.tokensByDay[i] > 0 ? 1 : 0;
    const bool any =
        std::any_of(history.groups.begin(), history.groups.end(),
                    [](const UsageHistory::Group& g) { return g.spend > 0 || g.tokens > 0; });
    // A "singleDay" of false does not force a line: thirty days with use on only one of them still
    // give the single mode, and no use at all gives the empty one whatever the flag says.
    const bool singleDay = h.value(QStringLiteral("singleDay"), n == 1).toBool();
    history.mode = !any                      ? UsageHistory::Mode::empty
                   : singleDay || active < 2 ? UsageHistory::Mode::single
                                             : UsageHistory::Mode::line;
    return history;
}

} // namespace HistoryFixture
