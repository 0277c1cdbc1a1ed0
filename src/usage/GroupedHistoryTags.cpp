/*
 * Builds one chart line per value of a single tag key, plus a pinned line for spend without that
 * tag. Each series picks its line by id, creating it on first use, and its points inside the
 * window then add cost and tokens to the line's totals and chart days. An unavailable reply yields
 * a history with no lines.
 */
#include "usage/AISpendTags.h"
#include "usage/GroupedHistory.h"

#include <QHash>

namespace GroupedHistory {

UsageHistory tags(const AISpendTags& reply, const QString& key, const std::vector<QString>& dates,
                  const QSet<QString>& spendDates, bool singleDay) {
    const QString prefix = QStringLiteral("tag:") + key + u':';
    std::vector<GroupedLine> lines;
    QHash<QString, std::size_t> index;
    // Series of one tag value add into one line.
    const auto line = [&](const QString& id, const QString& label, bool pinned) -> GroupedLine& {
        // The returned reference holds only until the next new line, which may move the vector's
        // storage; each series therefore asks again.
        auto found = index.constFind(id);
        if (found == index.constEnd()) {
            found = index.insert(id, lines.size());
            lines.push_back(GroupedLine::empty(id, label, dates.size(), pinned));
        }
        return lines[*found];
    };
    if (reply.available == true && reply.series) {
        Window window(dates, spendDates);
        for (const AISpendTags::Series& series : *reply.series) {
            GroupedLine* target = nullptr;
            if (series.tagValue) {
                // The label falls back from the tag label to the value. An empty value is still a
                // tag, kept apart from a missing one.
                QString label = series.tagLabel              ? *series.tagLabel
                                : series.tagValue->isEmpty() ? QStringLiteral("(empty)")
                                                             : *series.tagValue;
                // The "=" keeps real values clear of the fixed ids: for key "team", the value
                // "untagged" gives "tag:team:=untagged", while missing tags use
                // "tag:team:untagged".
                target = &line(prefix + u'=' + *series.tagValue, label, false);
            } else {
                target =
                    &line(prefix + QStringLiteral("untagged"), QStringLiteral("Untagged"), true);
            }
            if (!series.points)
                continue;
            for (const AISpendTags::Point& point : *series.points) {
                const Window::Place place = window.place(point.bucketDate);
                if (!place.inWindow)
                    continue;
                // A point without a positive cost adds no spend, but its tokens still count.
                const double cost = positiveOr0(point.costUsd);
                const double tokens = point.tokens();
                target->spend += cost;
                target->tokens += tokens;
                if (place.index) {
                    target->spendByDay[*place.index] += cost;
                    target->tokensByDay[*place.index] += tokens;
                }
            }
        }
    }
    return UsageHistory(std::move(lines), dates, singleDay, prefix + QStringLiteral("other"));
}

} // namespace GroupedHistory
