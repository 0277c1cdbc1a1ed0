#include "usage/UsageHistory.h"

#include "usage/SpendPalette.h"

#include <algorithm>

std::vector<UsageHistory::Group> UsageHistory::ranked(HistoryMetric metric) const {
    std::vector<Group> kept;
    for (const Group& g : groups)
        if (g.value(metric) > 0)
            kept.push_back(g);
    std::stable_sort(kept.begin(), kept.end(), [metric](const Group& a, const Group& b) {
        if (a.isOther != b.isOther)
            return !a.isOther;
        return a.value(metric) > b.value(metric);
    });
    return kept;
}

void UsageHistory::settleMode(bool hasUsage, bool singleDay) {
    if (!hasUsage) {
        mode = Mode::empty;
        return;
    }
    int active = 0;
    const std::size_t n = std::min(spendByDay.size(), tokensByDay.size());
    for (std::size_t d = 0; d < n; ++d)
        if (spendByDay[d] > 0 || tokensByDay[d] > 0)
            ++active;
    mode = !singleDay && active >= 2 ? Mode::line : Mode::single;
}

QString UsageHistory::Group::shortLabel() const {
    QString text = label;
    if (text.startsWith(QLatin1String("Claude "))) {
        const QStringView rest = QStringView(text).mid(7);
        for (const char* family : {"Opus", "Sonnet", "Haiku", "Fable"})
            if (rest.startsWith(QLatin1String(family))) {
                text = text.mid(7);
                break;
            }
    }
    if (text.endsWith(QLatin1String(" Sol")))
        text.chop(4);
    if (text.startsWith(QLatin1String("DeepSeek")))
        text.replace(0, 8, QStringLiteral("DS"));
    return text;
}

std::uint32_t UsageHistory::Group::fillHex() const {
    if (colorHex)
        return *colorHex;
    return rank < 0 ? SpendPalette::other : SpendPalette::ranked[std::min(rank, 4)];
}

std::uint32_t UsageHistory::Group::lineHex() const {
    if (colorHex)
        return *colorHex;
    return rank < 0 ? SpendPalette::other : SpendPalette::lines[std::min(rank, 4)];
}
