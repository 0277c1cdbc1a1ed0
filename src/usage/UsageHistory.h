#pragma once

#include "usage/GroupedLine.h"
#include "usage/HistoryMetric.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct Usage;

// The chart model of the usage section: the window's days and per-day totals, the lines with
// their own figures, the rows folded into "Other", and how the chart is drawn. Built once from a
// reply; views only read it, and the metric is chosen when reading. A gadget, so the views can
// name its type.
class UsageHistory {
    Q_GADGET

public:
    enum class Mode { empty, single, line };

    struct CostBasis {
        enum class Kind { spend, estimated };
        Kind kind = Kind::spend;
        // For spend: the billed-or-estimated choice; none takes the summary's preference.
        std::optional<bool> preferBilled;

        static CostBasis spend(std::optional<bool> preferBilled = std::nullopt) {
            return {Kind::spend, preferBilled};
        }
        static CostBasis estimated() { return {Kind::estimated, std::nullopt}; }
    };

    struct Group {
        QString id;
        QString label;
        int rank = 0;
        bool isOther = false;
        double spend = 0;
        double tokens = 0;
        std::vector<double> spendByDay;
        std::vector<double> tokensByDay;
        double inputTokens = 0;
        double cachedInputTokens = 0;
        std::vector<double> inputTokensByDay;
        std::vector<double> cachedInputTokensByDay;
        std::optional<std::uint32_t> colorHex;

        double value(HistoryMetric metric) const {
            return metric == HistoryMetric::cost ? spend : tokens;
        }
        const std::vector<double>& byDay(HistoryMetric metric) const {
            return metric == HistoryMetric::cost ? spendByDay : tokensByDay;
        }
        // The label shortened for tight legends (Claude Opus 4 -> Opus 4, DeepSeek V3 -> DS V3).
        QString shortLabel() const;
        // Own colour, else the palette entry of the rank (above 4: the fifth; negative: grey).
        std::uint32_t fillHex() const;
        std::uint32_t lineHex() const;

        bool operator==(const Group&) const = default;
    };

    struct Member {
        QString id;
        QString label;
        double spend = 0;
        double tokens = 0;

        double value(HistoryMetric metric) const {
            return metric == HistoryMetric::cost ? spend : tokens;
        }
        bool operator==(const Member&) const = default;
    };

    struct AxisTick {
        int index = 0;
        QString label;
        bool operator==(const AxisTick&) const = default;
    };

    // A ready line: one value per date.
    struct Line {
        QString id;
        QString label;
        std::vector<double> byDay;
    };

    std::vector<QString> dates;
    std::vector<Group> groups;
    std::vector<Member> members;
    std::vector<double> spendByDay;
    std::vector<double> tokensByDay;
    Mode mode = Mode::empty;

    UsageHistory() = default;
    // From a usage reply: model rows, or the reply's groups when it has any, as lines.
    UsageHistory(const Usage& usage, bool singleDay, CostBasis costBasis = CostBasis::spend());
    // Folds candidate lines: at most 5 lines of their own, or 4 and "Other" (with `otherID`).
    UsageHistory(std::vector<GroupedLine> lines, const std::vector<QString>& dates, bool singleDay,
                 const QString& otherID);
    // Ready lines in their order, and the rest as "Other models" when given.
    UsageHistory(const std::vector<Line>& lines, const std::optional<std::vector<double>>& other,
                 const std::vector<QString>& dates, bool singleDay);

    // The lines worth drawing in legend order: value above 0, named before Other, largest first.
    std::vector<Group> ranked(HistoryMetric metric) const;
    const std::vector<double>& total(HistoryMetric metric) const {
        return metric == HistoryMetric::cost ? spendByDay : tokensByDay;
    }
    // Days from the first day with usage through the end of the series; 0 without usage.
    static int historyDays(const Usage& usage);

    // Day keys and axis labels of the chart.
    static QString dateString(const QDateTime& instant);
    // Jan 5 for a key; anything that is not a key is its own label.
    static QString dateLabel(const QString& key);
    // The labelled days for a plot `span` points wide, in ascending index order.
    static std::vector<AxisTick> axisTicks(const std::vector<QString>& dates, double span);
    // The days a hover snaps to, or none when every day is at least `dayGap` points apart.
    static std::optional<QSet<int>> snapDays(const std::vector<QString>& dates, double span,
                                             double dayGap = 6);
    // Whether a hover moving from one day position to another passes a snap day.
    static bool snaps(int from, int to, const std::optional<QSet<int>>& days);
    static bool snaps(int from, int to, const std::vector<QString>& dates, double span,
                      double dayGap = 6) {
        return snaps(from, to, snapDays(dates, span, dayGap));
    }

    bool operator==(const UsageHistory&) const = default;

private:
    // Empty without usage; a line over the per-day totals when two or more days have usage and
    // the chart is not of a single day; else a single figure.
    void settleMode(bool hasUsage, bool singleDay);
};
