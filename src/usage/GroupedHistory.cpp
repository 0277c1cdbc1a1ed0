/*
 * Builds the lines of a usage history chart, grouped by harness, model, tag or outside source.
 * Each grouping collects GroupedLine totals together with one value per chart day, then hands them
 * to UsageHistory with the dates and the id for its "other" line. Spend points go through Window,
 * which tells separately whether a point belongs to the window and on which chart day it is drawn.
 * Day indexes are used directly on the day arrays, so those arrays have to match the dates in
 * length.
 */
#include "usage/GroupedHistory.h"

#include "cli/ModelLabel.h"
#include "usage/AISpendTags.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

// Lines collected by id in the order of their creation.
class LineSet {
public:
    explicit LineSet(std::size_t days) : days_(days) {}

    // The label and flags count only when the id is new; a later call with the same id returns the
    // line as it was first made. The reference holds until the next new line, because growing the
    // vector can move its elements.
    GroupedLine& line(const QString& id, const QString& label, bool alwaysOther = false,
                      bool pinned = false) {
        auto found = index_.constFind(id);
        if (found != index_.constEnd())
            return lines_[*found];
        // The size before the push is the new line's position. Positions stay right when the
        // vector grows, where pointers would not.
        index_.insert(id, lines_.size());
        GroupedLine made = GroupedLine::empty(id, label, days_, pinned);
        made.alwaysOther = alwaysOther;
        lines_.push_back(std::move(made));
        return lines_.back();
    }

    // Adds day values of the chart's length; any other length counts as zeros.
    void add(GroupedLine& line, double spend, double tokens, const std::vector<double>& spendDays,
             const std::vector<double>& tokenDays) const {
        line.spend += spend;
        line.tokens += tokens;
        if (spendDays.size() == days_)
            for (std::size_t d = 0; d < days_; ++d)
                line.spendByDay[d] += spendDays[d];
        if (tokenDays.size() == days_)
            for (std::size_t d = 0; d < days_; ++d)
                line.tokensByDay[d] += tokenDays[d];
    }

    std::size_t days() const { return days_; }
    // Moves the lines out and leaves the index behind, so this has to be the last call on the set.
    std::vector<GroupedLine> take() { return std::move(lines_); }

private:
    std::size_t days_;
    std::vector<GroupedLine> lines_;
    QHash<QString, std::size_t> index_;
};

std::vector<double> scaled(const std::vector<double>& values, double factor) {
    std::vector<double> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        out[i] = values[i] * factor;
    return out;
}

} // namespace

namespace GroupedHistory {

std::optional<int> dayIndex(const QString& day, const std::vector<QString>& dates,
                            const QSet<QString>& spendDates) {
    // The window is checked first, so the clamp to the last day below cannot pull in days outside
    // it. With a chart ending on 2024-05-10 and 2024-05-11 among the spend dates, a point of the
    // 11th gets the index of the 10th, and one of the 12th gets none.
    if (!spendDates.contains(day))
        return std::nullopt;
    const auto found = std::find(dates.begin(), dates.end(), day);
    if (found != dates.end())
        return static_cast<int>(found - dates.begin());
    // UTC spend of a day later than the chart's last local day is drawn on that last day.
    if (!dates.empty() && day > dates.back())
        return static_cast<int>(dates.size() - 1);
    return std::nullopt;
}

Window::Place Window::place(const std::optional<QString>& bucketDate) {
    if (!bucketDate)
        return {};
    auto found = memo_.constFind(*bucketDate);
    if (found != memo_.constEnd())
        return *found;
    Place place;
    if (const auto day = AISpend::day(*bucketDate)) {
        // The two answers can differ: a day of the window that has no place in the chart still
        // counts in totals but is not drawn.
        place.inWindow = spendDates_.contains(*day);
        place.index = dayIndex(*day, dates_, spendDates_);
    }
    // Dates that cannot be read are remembered too, so each distinct text is parsed once.
    memo_.insert(*bucketDate, place);
    return place;
}

UsageHistory harness(const Usage& usage, bool singleDay) {
    const std::vector<Usage::Day>& series = usage.days();
    const std::optional<std::vector<QString>> dated = usage.seriesDates();
    // Without series dates the chart has no days, and the lines below keep empty day arrays and
    // only their totals.
    const std::vector<QString> dates = dated.value_or(std::vector<QString>{});
    const bool preferBilled = usage.summary.prefersBilled();

    std::vector<GroupedLine> lines;
    if (usage.groups) {
        for (const Usage::GroupSpend& group : *usage.groups) {
            // The key prefers the id and falls back to the label, while the displayed text prefers
            // the label and falls back to the id. The same key finds the group's slice in each
            // day.
            const QString key =
                group.id ? *group.id : group.label.value_or(QStringLiteral("unknown"));
            GroupedLine line;
            line.id = QStringLiteral("harness:") + key;
            line.label =
                group.label ? *group.label : group.id.value_or(QStringLiteral("Unknown harness"));
            line.spend = valueOr0(group.costUsd(preferBilled));
            line.tokens = valueOr0(group.totalTokens);
            if (dated) {
                for (const Usage::Day& day : series) {
                    const auto slice = day.slice(key);
                    // A day without a slice for this group adds 0 instead of being skipped, so
                    // positions stay aligned with the series.
                    line.spendByDay.push_back(slice ? valueOr0(slice->costUsd(preferBilled)) : 0);
                    line.tokensByDay.push_back(slice ? valueOr0(slice->totalTokens) : 0);
                }
            }
            line.alwaysOther = key == unattributedHarness;
            lines.push_back(std::move(line));
        }
    }
    return UsageHistory(std::move(lines), dates, singleDay, QStringLiteral("harness:other"));
}

UsageHistory models(const Usage& corvane, const std::optional<AISpend>& spend,
                    const QSet<QString>& spendDates, bool singleDay) {
    const UsageHistory base(corvane, singleDay, UsageHistory::CostBasis::spend());
    // Fewer than two dates drop the day axis altogether: n becomes 0, the day arrays are empty and
    // only totals are kept.
    const std::vector<QString> dates = base.dates.size() >= 2 ? base.dates : std::vector<QString>{};
    const std::size_t n = dates.size();
    LineSet set(n);
    const QString rest = QStringLiteral("model:rest");
    // Display names of the keys, worked out once per key: spend series repeat their models.
    QHash<QString, std::pair<QString, QString>> names;
    const auto add = [&](const QString& key, double lineSpend, double tokens,
                         const std::vector<double>& spendDays, const std::vector<double>& tokenDays,
                         bool remainder) {
        // Whatever has no model of its own is gathered in one line, flagged alwaysOther, however
        // many callers add to it.
        if (remainder) {
            set.add(set.line(rest, QStringLiteral("Other"), true), lineSpend, tokens, spendDays,
                    tokenDays);
            return;
        }
        auto name = names.constFind(key);
        if (name == names.constEnd()) {
            const QString pretty = ModelLabel::pretty(key);
            // Lines are identified by the lower-case display name and not by the raw key, so
            // different keys that are displayed alike merge into one line.
            name = names.insert(key, {QStringLiteral("model:") + pretty.toLower(), pretty});
        }
        set.add(set.line(name->first, name->second), lineSpend, tokens, spendDays, tokenDays);
    };

    // Product usage; the members folded into the base chart's Other get its days by share.
    double groupSpend = 0, groupTokens = 0;
    std::vector<double> groupSpendDays(n, 0.0), groupTokenDays(n, 0.0);
    for (const UsageHistory::Group& group : base.groups) {
        // These sums are compared with the usage totals further down to find what the groups leave
        // out.
        groupSpend += group.spend;
        groupTokens += group.tokens;
        if (group.spendByDay.size() == n)
            for (std::size_t d = 0; d < n; ++d)
                groupSpendDays[d] += group.spendByDay[d];
        if (group.tokensByDay.size() == n)
            for (std::size_t d = 0; d < n; ++d)
                groupTokenDays[d] += group.tokensByDay[d];
        // The base chart's Other is opened up again, because its members may also occur in outside
        // spend and must then share a line with it.
        if (group.isOther && !base.members.empty()) {
            double memberSpend = 0, memberTokens = 0;
            for (const UsageHistory::Member& m : base.members) {
                memberSpend += m.spend;
                memberTokens += m.tokens;
            }
            for (const UsageHistory::Member& m : base.members) {
                // Members have totals but no days, so each gets the group's days by its share. A
                // member with 3 of 9 spent gets 2 of a day's 6. A zero total gives share 0 and
                // avoids dividing by it.
                const double spendShare = memberSpend > 0 ? m.spend / memberSpend : 0;
                const double tokenShare = memberTokens > 0 ? m.tokens / memberTokens : 0;
                add(m.label, m.spend, m.tokens, scaled(group.spendByDay, spendShare),
                    scaled(group.tokensByDay, tokenShare), false);
            }
        } else {
            add(group.label, group.spend, group.tokens, group.spendByDay, group.tokensByDay,
                group.isOther);
        }
    }

    // Usage that no group accounts for.
    const double restSpend = std::max(corvane.spend().value_or(0) - groupSpend, 0.0);
    const double restTokens = std::max(corvane.tokens().value_or(0) - groupTokens, 0.0);
    std::vector<double> restSpendDays(n, 0.0), restTokenDays(n, 0.0);
    bool dayTokens = false;
    for (std::size_t d = 0; d < n; ++d) {
        const double totalSpend = base.spendByDay.size() == n ? base.spendByDay[d] : 0;
        const double totalTokens = base.tokensByDay.size() == n ? base.tokensByDay[d] : 0;
        restSpendDays[d] = std::max(totalSpend - groupSpendDays[d], 0.0);
        restTokenDays[d] = std::max(totalTokens - groupTokenDays[d], 0.0);
        dayTokens = dayTokens || restTokenDays[d] >= 1;
    }
    // Differences below half a cent and below one token are treated as rounding and create no
    // line. A gap of a token on a single day is enough, even if the totals agree.
    if (restSpend >= 0.005 || restTokens >= 1 || dayTokens)
        add(QString(), restSpend, restTokens, restSpendDays, restTokenDays, true);

    // Spend outside the product; series without an outside source are already in the usage.
    if (spend && spend->isAvailable() && spend->series) {
        Window window(dates, spendDates);
        for (const AISpend::Series& series : *spend->series) {
            if (!AISpend::outsideSource(series))
                continue;
            double windowCost = 0;
            std::vector<double> perDay(n, 0.0);
            if (series.points) {
                for (const AISpend::Series::Point& point : *series.points) {
                    // This check also guarantees that the value read below exists.
                    if (!isPositive(point.costUsd))
                        continue;
                    const Window::Place place = window.place(point.bucketDate);
                    if (!place.inWindow)
                        continue;
                    // The total takes in points without a chart day, so perDay can add up to less
                    // than windowCost.
                    windowCost += *point.costUsd->value;
                    if (place.index)
                        perDay[*place.index] += *point.costUsd->value;
                }
            }
            // Everything below divides by windowCost, so a series that spent nothing in the window
            // ends here.
            if (!(windowCost > 0))
                continue;
            struct Share {
                QString key;
                double cost;
                double tokens;
            };
            std::vector<Share> shares;
            double modelTotal = 0;
            if (series.modelBreakdown) {
                for (const AISpend::Series::Model& model : *series.modelBreakdown) {
                    const auto key = model.modelKey ? model.modelKey : model.model;
                    // Entries without a key or a positive cost are left out, so modelTotal is
                    // above 0 whenever shares has an entry.
                    if (!key || !isPositive(model.totalCostUsd))
                        continue;
                    shares.push_back({*key, *model.totalCostUsd->value, model.tokens()});
                    modelTotal += *model.totalCostUsd->value;
                }
            }
            if (shares.empty()) {
                // With no usable breakdown the whole cost goes to the remainder line. The empty
                // token days do not match the chart's length and so count as zeros.
                add(QString(), windowCost, 0, perDay, {}, true);
                continue;
            }
            // The breakdown counts tokens for the whole series, so they are cut to the window's
            // part of its cost. With 5 of 20 spent in the window, 1600 tokens become 400. The cap
            // keeps points that exceed the series total from inflating them; without a positive
            // series total the tokens are taken whole.
            const double scale = isPositive(series.totalCostUsd)
                                     ? std::min(windowCost / *series.totalCostUsd->value, 1.0)
                                     : 1.0;
            for (const Share& share : shares) {
                // The model's cost serves only as a weight, so that the parts add up to the
                // window's cost: models of 3 and 1 split a window cost of 8 into 6 and 2.
                const double part = share.cost / modelTotal;
                const double tokens = share.tokens * scale;
                std::vector<double> tokenDays(n, 0.0);
                // Tokens come without days and follow the cost: a day with 2 of 8 spent gets 100
                // of 400 tokens.
                for (std::size_t d = 0; d < n; ++d)
                    tokenDays[d] = perDay[d] / windowCost * tokens;
                add(share.key, windowCost * part, tokens, scaled(perDay, part), tokenDays, false);
            }
        }
    }
    return UsageHistory(set.take(), dates, singleDay, QStringLiteral("model:other"));
}

} // namespace GroupedHistory

namespace GroupedHistory {

UsageHistory tags(const AISpendTags& reply, const QString& key, const std::vector<QString>& dates,
                  const QSet<QString>& spendDates, bool singleDay) {
    const QString prefix = QStringLiteral("tag:") + key + u':';
    std::vector<GroupedLine> lines;
    QHash<QString, std::size_t> index;
    // Series of one tag value add into one line.
    const auto line = [&](const QString& id, const QString& label, bool pinned) -> GroupedLine& {
        auto found = index.constFind(id);
        if (found == index.constEnd()) {
            found = index.insert(id, lines.size());
            lines.push_back(GroupedLine::empty(id, label, dates.size(), pinned));
        }
        // The reference holds only until another line is added. The loop below fetches it anew for
        // each series and adds no line while using it.
        return lines[*found];
    };
    // Unless the reply is marked available and has series, the history has no lines.
    if (reply.available == true && reply.series) {
        Window window(dates, spendDates);
        for (const AISpendTags::Series& series : *reply.series) {
            GroupedLine* target = nullptr;
            if (series.tagValue) {
                // An empty tag value is still a value and gets its own line, apart from series
                // that have no tag value at all.
                QString label = series.tagLabel              ? *series.tagLabel
                                : series.tagValue->isEmpty() ? QStringLiteral("(empty)")
                                                             : *series.tagValue;
                // The '=' keeps tag values apart from the fixed ids: a value spelled "untagged" or
                // "other" would otherwise collide with those lines.
                target = &line(prefix + u'=' + *series.tagValue, label, false);
            } else {
                target =
                    &line(prefix + QStringLiteral("untagged"), QStringLiteral("Untagged"), true);
            }
            // The line already exists at this point, so a series without points still appears,
            // with zeros.
            if (!series.points)
                continue;
            for (const AISpendTags::Point& point : *series.points) {
                const Window::Place place = window.place(point.bucketDate);
                if (!place.inWindow)
                    continue;
                // A point without a positive cost adds 0 here but keeps its tokens, unlike in
                // models, where such a point is skipped.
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

namespace GroupedHistory {

QString providerLabel(const QString& provider) {
    const QString upper = provider.toUpper();
    static const QHash<QString, QString> known{{"PELM", "Pelm"},
                                               {"OPENAI", "OpenAI"},
                                               {"ANTHROPIC", "Anthropic"},
                                               {"CURSOR", "Cursor"},
                                               {"GOOGLE", "Google"}};
    // The lookup ignores case. A name not in the table gets one capital and lower case after it,
    // so "xYZ" becomes "Xyz".
    if (const auto found = known.constFind(upper); found != known.constEnd())
        return *found;
    if (provider.isEmpty())
        return QStringLiteral("Unknown provider");
    return provider.left(1).toUpper() + provider.mid(1).toLower();
}

std::optional<std::vector<GroupedLine>>
corvaneByHarness(const GroupedLine& corvane, const std::optional<Usage>& harnesses,
                 const std::optional<std::vector<QString>>& dates) {
    // Splits the product line into one line per harness plus a rest. Whenever the harness figures
    // are absent or do not fit the product line the result is none, and the caller keeps the
    // single line.
    if (!harnesses || !harnesses->groups || harnesses->groups->empty())
        return std::nullopt;
    const std::vector<Usage::Day>& series = harnesses->days();
    if (dates) {
        std::vector<QString> harnessDates;
        for (const Usage::Day& day : series)
            if (day.date)
                harnessDates.push_back(*day.date);
        // Day values are matched by position, so the two date lists have to be identical or spend
        // would land on the wrong day.
        if (harnessDates != *dates)
            return std::nullopt;
    }
    const std::size_t m = corvane.spendByDay.size();
    std::vector<double> running(m, 0.0);
    const bool preferBilled = harnesses->summary.prefersBilled();

    std::vector<GroupedLine> lines;
    double harnessSum = 0;
    for (const Usage::GroupSpend& group : *harnesses->groups) {
        const QString key = group.id ? *group.id : group.label.value_or(QStringLiteral("unknown"));
        // Unattributed spend gets no line here and ends up in the rest, which is computed by
        // subtraction.
        if (key == unattributedHarness)
            continue;
        GroupedLine line;
        line.id = QStringLiteral("product:corvane:") + key;
        line.label = group.label.value_or(key);
        // Negative costs are raised to 0, so one harness cannot hide the excess of another in the
        // checks below.
        line.spend = std::max(valueOr0(group.costUsd(preferBilled)), 0.0);
        line.tokensByDay.assign(m, 0.0);
        if (dates) {
            for (const Usage::Day& day : series) {
                const auto slice = day.slice(key);
                line.spendByDay.push_back(
                    slice ? std::max(valueOr0(slice->costUsd(preferBilled)), 0.0) : 0.0);
            }
        } else {
            line.spendByDay.assign(m, 0.0);
        }
        for (std::size_t d = 0; d < std::min(m, line.spendByDay.size()); ++d)
            running[d] += line.spendByDay[d];
        harnessSum += line.spend;
        lines.push_back(std::move(line));
    }
    if (lines.empty())
        return std::nullopt;
    // The split stands only where the harness figures agree with the product line.
    constexpr double tolerance = 0.005;
    // With 10 on the product line, harnesses adding up to 10.004 pass and 10.01 is refused.
    if (harnessSum > corvane.spend + tolerance)
        return std::nullopt;
    // Totals can agree while a single day exceeds the product's, so the days are checked one by
    // one as well.
    if (dates)
        for (std::size_t d = 0; d < m; ++d)
            if (running[d] > corvane.spendByDay[d] + tolerance)
                return std::nullopt;

    GroupedLine rest;
    rest.id = QStringLiteral("product:corvane:rest");
    rest.label = QStringLiteral("Other");
    // A product line of 10 with harnesses of 7 leaves 3, so the split adds up to the original
    // line. The rest is added even when it is 0.
    rest.spend = std::max(corvane.spend - harnessSum, 0.0);
    rest.spendByDay.assign(m, 0.0);
    for (std::size_t d = 0; d < m; ++d)
        rest.spendByDay[d] = std::max(corvane.spendByDay[d] - running[d], 0.0);
    rest.tokensByDay.assign(m, 0.0);
    rest.alwaysOther = true;
    lines.push_back(std::move(rest));
    return lines;
}

UsageHistory outside(const AISpend& spend, const Usage& corvane,
                     const std::optional<Usage>& harnesses, OutsideKey by,
                     const QSet<QString>& spendDates, bool singleDay) {
    const bool byProvider = by == OutsideKey::provider;
    const QString prefix = byProvider ? QStringLiteral("provider:") : QStringLiteral("product:");

    const std::vector<Usage::Day>& series = corvane.days();
    const std::optional<std::vector<QString>> dated = corvane.seriesDates();
    const std::vector<QString> dates = dated.value_or(std::vector<QString>{});
    const std::size_t n = dates.size();

    GroupedLine product;
    product.id = prefix + QStringLiteral("corvane");
    product.label = byProvider ? QStringLiteral("Pelm Corvane") : QStringLiteral("Corvane");
    product.spend = corvane.spend().value_or(0);
    if (n > 0) {
        const bool preferBilled = corvane.summary.prefersBilled();
        for (const Usage::Day& day : series)
            product.spendByDay.push_back(valueOr0(day.costUsd(preferBilled)));
    }
    // This grouping carries spend only; the token days are zeros that keep the array at the
    // chart's length.
    product.tokensByDay.assign(n, 0.0);
    product.pinned = true;
    if (byProvider)
        product.colorHex = corvaneAccentHex;

    std::vector<GroupedLine> productLines;
    std::vector<GroupedLine> outsideLines;
    QHash<QString, std::size_t> keys;
    if (byProvider) {
        productLines.push_back(product);
    } else {
        // By product, the split into harnesses is used if it holds up, else the product stays one
        // line.
        productLines =
            corvaneByHarness(product, harnesses, dated).value_or(std::vector<GroupedLine>{product});
    }

    if (spend.isAvailable() && spend.series) {
        Window window(dates, spendDates);
        for (const AISpend::Series& s : *spend.series) {
            const auto source = AISpend::outsideSource(s);
            if (!source)
                continue;
            QString key, label;
            GroupedLine* line = nullptr;
            if (byProvider) {
                const QString provider = s.provider.value_or(QString()).toUpper();
                // This key needs no label, because the series joins the existing product line
                // below.
                if (provider == QLatin1String("PELM")) {
                    key = QStringLiteral("corvane");
                } else {
                    // An empty provider gives an empty key, so all such series meet in one
                    // "Unknown provider" line.
                    key = provider.toLower();
                    label = providerLabel(provider);
                }
            } else if (source->direct) {
                label = AISpend::seriesLabel(s);
                // The key is the lower-case label, so direct series whose labels differ only in
                // case share a line.
                key = label.toLower();
                // An agent the service also carried is one product: what its maker billed
                // directly joins the agent's line.
                const QString agent = s.product.value_or(QString()).toLower().replace(u'_', u'-');
                // Underscores were turned into hyphens to compare with the harness ids. A match is
                // possible only after the split into harnesses: the id of the unsplit product line
                // has no part after "corvane".
                for (GroupedLine& harness : productLines)
                    if (!agent.isEmpty() &&
                        harness.id == prefix + QStringLiteral("corvane:") + agent)
                        line = &harness;
            } else {
                key = source->id;
                label = source->name;
            }
            // The maker's own products count with the product service.
            if (!line && byProvider && key == QLatin1String("corvane"))
                line = &productLines.front();
            // No lines are added to productLines in this loop, so a pointer into it stays valid.
            // outsideLines can grow, so its pointer is taken after the insertion and used for this
            // series only.
            if (!line) {
                auto found = keys.constFind(key);
                if (found == keys.constEnd()) {
                    found = keys.insert(key, outsideLines.size());
                    outsideLines.push_back(GroupedLine::empty(prefix + key, label, n));
                }
                line = &outsideLines[*found];
            }
            if (!s.points)
                continue;
            for (const AISpend::Series::Point& point : *s.points) {
                if (!isPositive(point.costUsd))
                    continue;
                const Window::Place place = window.place(point.bucketDate);
                if (!place.inWindow)
                    continue;
                line->spend += *point.costUsd->value;
                // The size is checked because the line may come from productLines, whose day
                // arrays were built from the usage series and not from dates.
                if (place.index && *place.index < int(line->spendByDay.size()))
                    line->spendByDay[*place.index] += *point.costUsd->value;
            }
        }
    }

    // Product lines come first, followed by outside lines in the order their keys first appeared.
    std::vector<GroupedLine> lines = std::move(productLines);
    for (GroupedLine& line : outsideLines)
        lines.push_back(std::move(line));
    return UsageHistory(std::move(lines), dates, singleDay, prefix + QStringLiteral("other"));
}

} // namespace GroupedHistory
