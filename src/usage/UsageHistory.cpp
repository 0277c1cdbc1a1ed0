/*
 * Builds the chart's data from one of three inputs and answers layout questions about its date
 * axis. Each constructor fills the lines, the dates and, where the input allows, the per-day
 * totals, and ends with settleMode, which reads those totals to choose how to draw. The axis
 * functions are static and need no instance: axisTicks picks the labelled days, snapDays turns
 * them into a set held in a cache shared under a lock, and snaps tests a hover move against that
 * set.
 */
#include "usage/UsageHistory.h"

#include "usage/Calendar.h"
#include "usage/SpendPalette.h"
#include "usage/Usage.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

std::vector<UsageHistory::Group> UsageHistory::ranked(HistoryMetric metric) const {
    std::vector<Group> kept;
    for (const Group& g : groups)
        if (g.value(metric) > 0)
            kept.push_back(g);
    // "Other" goes last even when its value is the largest. The stable sort leaves lines of equal
    // value in the order they have in groups.
    std::stable_sort(kept.begin(), kept.end(), [metric](const Group& a, const Group& b) {
        if (a.isOther != b.isOther)
            return !a.isOther;
        return a.value(metric) > b.value(metric);
    });
    return kept;
}

// Must run after the per-day totals are filled. When they were left empty no day counts as active,
// so a chart with usage becomes a single figure.
void UsageHistory::settleMode(bool hasUsage, bool singleDay) {
    if (!hasUsage) {
        mode = Mode::empty;
        return;
    }
    int active = 0;
    // Only days present in both lists are counted, so an empty token list would hide days that
    // have spend.
    const std::size_t n = std::min(spendByDay.size(), tokensByDay.size());
    for (std::size_t d = 0; d < n; ++d)
        if (spendByDay[d] > 0 || tokensByDay[d] > 0)
            ++active;
    mode = !singleDay && active >= 2 ? Mode::line : Mode::single;
}

QString UsageHistory::Group::shortLabel() const {
    QString text = label;
    if (text.startsWith(QLatin1String("Claude "))) {
        // The prefix goes only when a listed family name follows: "Claude Opus 4" becomes "Opus
        // 4", while "Claude 2" stays whole.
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

namespace {

const QString unknownModel = QStringLiteral("Unknown model");

bool isOtherName(const QString& text) {
    const QString lower = text.toLower();
    return lower == QLatin1String("other") || lower == QLatin1String("other models");
}

// The cost of one row by the chosen basis, as its positive part.
struct Coster {
    UsageHistory::CostBasis basis;
    bool preferBilled;

    // A template, so that model rows, group rows, day slices and whole days are all priced by one
    // rule and their figures can be compared. The estimated basis ignores preferBilled.
    template <typename Row> double operator()(const Row& row) const {
        if (basis.kind == UsageHistory::CostBasis::Kind::estimated)
            return positiveOr0(UsageCost::estimatedCostUsd(row));
        return positiveOr0(UsageCost::costUsd(row, preferBilled));
    }
};

// Callers swap the arguments for id and label, so a row with just one of them uses it for both. A
// row with neither gets the placeholder as id and label.
QString firstOf(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a)
        return *a;
    if (b)
        return *b;
    return unknownModel;
}

} // namespace

UsageHistory::UsageHistory(const Usage& usage, bool singleDay, CostBasis costBasis) {
    const Coster cost{costBasis, costBasis.preferBilled.value_or(usage.summary.prefersBilled())};

    if (usage.models) {
        for (const Usage::ModelSpend& row : *usage.models) {
            const double spend = cost(row);
            const double tokens = positiveOr0(row.totalTokens);
            // Comparing with exactly 0 works here because both figures are already reduced to
            // their positive part.
            if (spend == 0 && tokens == 0)
                continue;
            members.push_back(
                Member{firstOf(row.id, row.label), firstOf(row.label, row.id), spend, tokens});
        }
    }
    // Sorted before either branch below, because the branch without reply groups names the first
    // rows and folds the rest. Spend decides, and tokens break ties.
    std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
        if (a.spend != b.spend)
            return a.spend > b.spend;
        return a.tokens > b.tokens;
    });

    const std::vector<Usage::Day>& series = usage.days();

    if (usage.groups && !usage.groups->empty()) {
        const std::size_t n = series.size();
        for (std::size_t i = 0; i < usage.groups->size(); ++i) {
            const Usage::GroupSpend& row = (*usage.groups)[i];
            Group group;
            group.id = firstOf(row.id, row.label);
            group.label = firstOf(row.label, row.id);
            group.isOther = isOtherName(group.id) || isOtherName(group.label);
            if (group.isOther)
                group.label = QStringLiteral("Other");
            // The rank, and with it the palette colour, follows the row's place in the reply.
            // Nothing is sorted by value here; ranked does that for each metric when read.
            group.rank = static_cast<int>(i);
            group.spend = cost(row);
            group.tokens = positiveOr0(row.totalTokens);
            group.inputTokens = positiveOr0(row.inputTokens);
            group.cachedInputTokens = positiveOr0(row.cachedInputTokens);
            // Starting from zeros keeps each list as long as the series, so a day without a slice
            // for this group stays 0 and the indexes still match the days.
            group.spendByDay.assign(n, 0.0);
            group.tokensByDay.assign(n, 0.0);
            group.inputTokensByDay.assign(n, 0.0);
            group.cachedInputTokensByDay.assign(n, 0.0);
            // The lookup of Usage::Day::slice with the id converted once, not once per day.
            const QString converted = Wire::snakeCased(group.id);
            for (std::size_t d = 0; d < n; ++d) {
                const auto& slices = series[d].groups;
                if (!slices)
                    continue;
                // The id is tried as given first; the converted spelling is a second attempt, made
                // only on a miss and only when it differs.
                auto found = slices->find(group.id);
                if (found == slices->end() && converted != group.id)
                    found = slices->find(converted);
                if (found == slices->end())
                    continue;
                const Usage::Day::Slice& slice = found->second;
                group.spendByDay[d] = cost(slice);
                group.tokensByDay[d] = positiveOr0(slice.totalTokens);
                group.inputTokensByDay[d] = positiveOr0(slice.inputTokens);
                group.cachedInputTokensByDay[d] = positiveOr0(slice.cachedInputTokens);
            }
            groups.push_back(std::move(group));
        }
        // The member rows serve to detail the "Other" line. Without such a line they are dropped;
        // with one, rows whose id matches a named group are removed, so that they are not shown
        // twice.
        const bool hasOther =
            std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.isOther; });
        if (!hasOther) {
            members.clear();
        } else {
            QSet<QString> named;
            for (const Group& g : groups)
                if (!g.isOther)
                    named.insert(g.id);
            std::erase_if(members, [&](const Member& m) { return named.contains(m.id); });
        }
    } else {
        // Up to five models are lines of their own; more give four and "Other".
        const std::size_t named = members.size() < 6 ? members.size() : 4;
        for (std::size_t i = 0; i < named; ++i) {
            Group group;
            group.id = members[i].id;
            group.label = members[i].label;
            group.rank = static_cast<int>(i);
            group.spend = members[i].spend;
            group.tokens = members[i].tokens;
            groups.push_back(std::move(group));
        }
        // What remains in members is exactly what the "Other" line sums up.
        members.erase(members.begin(), members.begin() + std::ptrdiff_t(named));
        if (!members.empty()) {
            Group other;
            other.id = QStringLiteral("other");
            other.label = QStringLiteral("Other");
            // Folding happens only after four named lines with ranks 0 to 3, so 4 is the next
            // rank.
            other.rank = 4;
            other.isOther = true;
            for (const Member& m : members) {
                other.spend += m.spend;
                other.tokens += m.tokens;
            }
            groups.push_back(std::move(other));
        }
    }

    // One undated day is enough to leave the per-day totals empty, because dates would then be
    // shorter than the series and the two could not be matched by index.
    bool allDated = true;
    for (const Usage::Day& day : series) {
        if (day.date)
            dates.push_back(*day.date);
        else
            allDated = false;
    }
    const bool perDay = series.size() >= 2 && allDated;
    if (perDay) {
        spendByDay.reserve(series.size());
        tokensByDay.reserve(series.size());
        for (const Usage::Day& day : series) {
            spendByDay.push_back(cost(day));
            tokensByDay.push_back(positiveOr0(day.totalTokens));
        }
    }

    const double summarySpend = costBasis.kind == CostBasis::Kind::estimated
                                    ? positiveOr0(UsageCost::estimatedCostUsd(usage.summary))
                                    : positiveOr0(usage.summary.costUsd());
    double lineSpend = 0, lineTokens = 0;
    for (const Group& g : groups) {
        lineSpend += g.spend;
        lineTokens += g.tokens;
    }
    // These totals only answer whether there is any usage. Taking the larger of summary and lines
    // means that either source alone is enough to show it.
    const double totalSpend = std::max(summarySpend, lineSpend);
    const double totalTokens = std::max(positiveOr0(usage.summary.totalTokens), lineTokens);

    settleMode(totalSpend > 0 || totalTokens > 0, singleDay);
}

int UsageHistory::historyDays(const Usage& usage) {
    if (!usage.series)
        return 0;
    const bool preferBilled = usage.summary.prefersBilled();
    const auto& series = *usage.series;
    // Leading days without usage are skipped, while later gaps count. In a series of 30 days whose
    // first usage is at index 10, the result is 30 - 10 = 20.
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (isPositive(UsageCost::costUsd(series[i], preferBilled)) ||
            isPositive(series[i].totalTokens))
            return static_cast<int>(series.size() - i);
    }
    return 0;
}

namespace {

double clean(double value) {
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

// Spend, then tokens, descending, then label ascending; a NaN total never moves a line ahead.
bool before(const GroupedLine& a, const GroupedLine& b) {
    if (std::isnan(a.spend) || std::isnan(b.spend))
        return false;
    if (a.spend != b.spend)
        return a.spend > b.spend;
    if (std::isnan(a.tokens) || std::isnan(b.tokens))
        return false;
    if (a.tokens != b.tokens)
        return a.tokens > b.tokens;
    return a.label < b.label;
}

// A list of the wrong length is replaced as a whole by zeros, since its values could not be
// assigned to dates. The result refers to one of the arguments, so both must outlive its use.
const std::vector<double>& sized(const std::vector<double>& values, std::size_t n,
                                 const std::vector<double>& zeros) {
    return values.size() == n ? values : zeros;
}

void addInto(std::vector<double>& sum, const std::vector<double>& values) {
    const std::size_t n = std::min(sum.size(), values.size());
    for (std::size_t i = 0; i < n; ++i)
        sum[i] += values[i];
}

} // namespace

// Works in three passes: clean and drop lines without usage, sort and mark which lines are named,
// then build the groups and sum the rest into "Other". Lines are taken by value because they are
// cleaned in place and moved.
UsageHistory::UsageHistory(std::vector<GroupedLine> lines, const std::vector<QString>& chartDates,
                           bool singleDay, const QString& otherID) {
    std::vector<GroupedLine> kept;
    kept.reserve(lines.size());
    for (GroupedLine& line : lines) {
        bool anyDay = false;
        for (double& v : line.spendByDay) {
            v = clean(v);
            anyDay = anyDay || v > 0;
        }
        for (double& v : line.tokensByDay) {
            v = clean(v);
            anyDay = anyDay || v > 0;
        }
        // Daily values are cleaned first, so a line whose totals are 0 or NaN is still kept when
        // one of its days has usage.
        if (line.spend > 0 || line.tokens > 0 || anyDay)
            kept.push_back(std::move(line));
    }
    std::stable_sort(kept.begin(), kept.end(), before);

    // Which sorted lines are named.
    std::vector<bool> named(kept.size(), false);
    std::size_t listed = 0;
    bool anyAlwaysOther = false;
    for (const GroupedLine& line : kept) {
        if (line.alwaysOther)
            anyAlwaysOther = true;
        else
            ++listed;
    }
    // "Other" takes one of the five places. Five ordinary lines are all named, but five plus one
    // marked alwaysOther exceed the limit of four, so one ordinary line is folded as well.
    if ((!anyAlwaysOther && listed <= 5) || (anyAlwaysOther && listed <= 4)) {
        for (std::size_t i = 0; i < kept.size(); ++i)
            named[i] = !kept[i].alwaysOther;
    } else {
        // Pinned lines claim places first, and the largest remaining lines fill what is left of
        // the four. With more than four pinned, the first four in sorted order win. Only flags are
        // set here, so the groups keep the sorted order.
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < kept.size() && chosen < 4; ++i)
            if (!kept[i].alwaysOther && kept[i].pinned) {
                named[i] = true;
                ++chosen;
            }
        for (std::size_t i = 0; i < kept.size() && chosen < 4; ++i)
            if (!kept[i].alwaysOther && !kept[i].pinned) {
                named[i] = true;
                ++chosen;
            }
    }

    // With fewer than two dates n is 0, so the dates and all per-day lists stay empty and
    // settleMode cannot choose a line chart.
    const std::size_t n = chartDates.size() >= 2 ? chartDates.size() : 0;
    if (n > 0)
        dates = chartDates;
    const std::vector<double> zeros(n, 0.0);
    spendByDay.assign(n, 0.0);
    tokensByDay.assign(n, 0.0);

    Group other;
    other.id = otherID;
    other.label = QStringLiteral("Other");
    other.isOther = true;
    other.spendByDay.assign(n, 0.0);
    other.tokensByDay.assign(n, 0.0);
    bool folded = false;
    double spendSum = 0, tokenSum = 0;

    for (std::size_t i = 0; i < kept.size(); ++i) {
        const GroupedLine& line = kept[i];
        const std::vector<double>& spendDays = sized(line.spendByDay, n, zeros);
        const std::vector<double>& tokenDays = sized(line.tokensByDay, n, zeros);
        // The daily totals include folded lines too, so they do not depend on which lines were
        // named.
        addInto(spendByDay, spendDays);
        addInto(tokensByDay, tokenDays);
        spendSum += line.spend;
        tokenSum += line.tokens;
        if (named[i]) {
            Group group;
            group.id = line.id;
            group.label = line.label;
            // The rank counts named lines only, so folded lines in between leave no gap in the
            // palette colours.
            group.rank = static_cast<int>(groups.size());
            group.spend = line.spend;
            group.tokens = line.tokens;
            group.spendByDay = spendDays;
            group.tokensByDay = tokenDays;
            group.colorHex = line.colorHex;
            groups.push_back(std::move(group));
        } else {
            folded = true;
            other.spend += line.spend;
            other.tokens += line.tokens;
            addInto(other.spendByDay, spendDays);
            addInto(other.tokensByDay, tokenDays);
            members.push_back(Member{line.id, line.label, line.spend, line.tokens});
        }
    }
    if (folded) {
        // Added last, with the rank after the named lines: two named lines give it rank 2.
        other.rank = static_cast<int>(groups.size());
        groups.push_back(std::move(other));
    }

    // A NaN sum does not equal 0, so it counts as usage here.
    settleMode(!kept.empty() && !(spendSum == 0 && tokenSum == 0), singleDay);
}

namespace {

// The group's total is the sum of its cleaned days, so negative, infinite and NaN values count as
// 0 in both. Tokens are filled with zeros of the same length, as such a line has only one series
// of values.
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

// The lines keep the order given, and their position is their rank; nothing is sorted, dropped or
// folded, so members stays empty.
UsageHistory::UsageHistory(const std::vector<Line>& lines,
                           const std::optional<std::vector<double>>& other,
                           const std::vector<QString>& days, bool singleDay) {
    dates = days;
    for (const Line& line : lines)
        groups.push_back(group(line.id, line.label, int(groups.size()), false, line.byDay));
    if (other)
        groups.push_back(group(QStringLiteral("other"), QStringLiteral("Other models"),
                               int(groups.size()), true, *other));

    // Per-day totals only when every line has a value for each date.
    const std::size_t n = dates.size();
    const bool perDay = n >= 2 && std::all_of(groups.begin(), groups.end(), [n](const Group& g) {
                            return g.spendByDay.size() == n;
                        });
    if (perDay) {
        spendByDay.assign(n, 0);
        // The zeros are needed: settleMode looks only at days found in both lists, and with this
        // one empty the chart would never be drawn as a line.
        tokensByDay.assign(n, 0);
        for (const Group& g : groups)
            for (std::size_t i = 0; i < n; ++i)
                spendByDay[i] += g.spendByDay[i];
    }
    settleMode(
        std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.spend != 0; }),
        singleDay);
}

namespace {

// The span is compared exactly, so each new plot width is an entry of its own.
struct SnapDaysKey {
    std::vector<QString> dates;
    double span;
    bool operator==(const SnapDaysKey&) const = default;
};

size_t qHash(const SnapDaysKey& key, size_t seed = 0) {
    seed = qHashMulti(seed, key.dates.size());
    for (const QString& date : key.dates)
        seed = qHashMulti(seed, date);
    // 0 and -0 compare equal, so they must hash alike.
    return qHashMulti(seed, key.span == 0 ? 0.0 : key.span);
}

// Held while a missing entry is computed, so concurrent layouts wait instead of repeating it.
std::mutex snapDaysLock;
// Read and changed only with snapDaysLock held.
QHash<SnapDaysKey, QSet<int>> snapDaysCache;

// Tried in ascending order, so the first step that leaves enough room gives the densest labels.
constexpr int labelSteps[] = {1, 2, 3, 4, 5, 7, 10, 14, 15, 21, 30, 45, 60, 90};

// Reads the last two characters, so "2024-03-05" gives 5 without the leading zero. A key that does
// not end in two digits gives 0.
int dayOfMonth(const QString& key) {
    if (key.size() < 2)
        return 0;
    const QChar tens = key[key.size() - 2];
    const QChar ones = key[key.size() - 1];
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return 0;
    return (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
}

// The first label and the first label of each new month carry the month; the others the day.
std::vector<UsageHistory::AxisTick> labelled(const std::vector<QString>& dates,
                                             const std::vector<int>& positions) {
    std::vector<UsageHistory::AxisTick> ticks;
    ticks.reserve(positions.size());
    QString previousMonth;
    for (int position : positions) {
        const QString& key = dates[position];
        // The first seven characters hold year and month, as in "2024-03", so the same month of
        // another year counts as new.
        const QString month = key.left(7);
        if (!ticks.empty() && month == previousMonth)
            ticks.push_back({position, QString::number(dayOfMonth(key))});
        else
            ticks.push_back({position, UsageHistory::dateLabel(key)});
        previousMonth = month;
    }
    return ticks;
}

} // namespace

QString UsageHistory::dateString(const QDateTime& instant) {
    return DayKey::write(Calendar::local().dayOf(instant));
}

QString UsageHistory::dateLabel(const QString& key) {
    const auto day = DayKey::read(key);
    if (!day)
        return key;
    // The locale is fixed, so month names do not follow the system language. It is built once and
    // reused.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(*day, QStringLiteral("MMM d"));
}

std::vector<UsageHistory::AxisTick> UsageHistory::axisTicks(const std::vector<QString>& dates,
                                                            double span) {
    const int n = static_cast<int>(dates.size());
    if (n == 0)
        return {};
    if (n == 1)
        return {{0, dateLabel(dates[0])}};
    const int last = n - 1;
    // n days have n - 1 gaps between them. The cases of no day and one day have returned above, so
    // the divisor is at least 1.
    const double perDay = span / last;
    for (int step : labelSteps) {
        std::vector<int> positions;
        // Counting back from the last day means it is always labelled. Inserting at the front
        // keeps ascending order: ten days with step 4 give 1, 5, 9.
        for (int p = last; p >= 0; p -= step)
            positions.insert(positions.begin(), p);
        std::vector<AxisTick> ticks = labelled(dates, positions);
        bool spaced = false;
        for (const AxisTick& tick : ticks)
            spaced = spaced || tick.label.contains(u' ');
        // A label with a space, such as "Mar 5", needs more room than a bare day number, and one
        // such label sets the need for the whole axis. With 30 days over 290 points a day is 10
        // wide; step 3 gives 30, less than 34, so step 4 is taken.
        const double needed = spaced ? 34 : 20;
        if (needed <= step * perDay)
            return ticks;
    }
    return labelled(dates, {last});
}

std::optional<QSet<int>> UsageHistory::snapDays(const std::vector<QString>& dates, double span,
                                                double dayGap) {
    const std::size_t n = dates.size();
    // Snapping is needed only when days lie closer than the gap. Thirty days over 290 points are
    // 10 apart, so a gap of 6 gives no set; over 87 points they are 3 apart, step 14 is the first
    // to fit, and the set is 1, 15, 29.
    if (n <= 1 || !(dayGap > span / double(n - 1)))
        return std::nullopt;
    // The mutex is not recursive, so axisTicks, called below while it is held, must not call back
    // into this function.
    std::lock_guard guard(snapDaysLock);
    SnapDaysKey key{dates, span};
    auto found = snapDaysCache.constFind(key);
    if (found != snapDaysCache.constEnd())
        return *found;
    QSet<int> days;
    for (const AxisTick& tick : axisTicks(dates, span))
        days.insert(tick.index);
    // The whole cache is emptied rather than its oldest entry, so resizing, which adds a key per
    // width, cannot grow it beyond 17 entries.
    if (snapDaysCache.size() > 16)
        snapDaysCache.clear();
    snapDaysCache.insert(std::move(key), days);
    return days;
}

// The day left behind does not count and the day reached does. With snap days 1, 15 and 29, moving
// 14 to 15 or 20 to 10 is true, and 15 to 16 is false. Without a set every change of day snaps;
// with an empty set none does.
bool UsageHistory::snaps(int from, int to, const std::optional<QSet<int>>& days) {
    if (from == to)
        return false;
    if (!days)
        return true;
    for (int d : *days) {
        if (from < to && from < d && d <= to)
            return true;
        if (from > to && to <= d && d < from)
            return true;
    }
    return false;
}
