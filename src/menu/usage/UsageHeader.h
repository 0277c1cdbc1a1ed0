#pragma once

#include "usage/BudgetFigure.h"
#include "usage/Calendar.h"
#include "usage/CostSplit.h"
#include "usage/HistoryRange.h"
#include "usage/SpendProgress.h"
#include "usage/Usage.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The header's choices, named for its view to compare.
namespace UsageHeaderKinds {
Q_NAMESPACE
QML_ELEMENT
enum class Chevron { None, Collapsed, Expanded };
Q_ENUM_NS(Chevron)
// The variants of the secondary texts, first matching wins.
enum class Line { Placeholder, Saved, Average, Budget, Balance, CacheHit, PerDay, Dash };
Q_ENUM_NS(Line)
} // namespace UsageHeaderKinds

// The figures at the top of the usage section for one window: the spend on the left; the share of
// the spend limit, the token total or today's balance on the right; a line of smaller figures
// under both; and whether the cost split, the chevron and the hover cards may show. Pure: the
// model's readings go in, the texts and switches come out.
struct UsageHeader {
    enum class Coverage { complete, loading, partial };
    using Chevron = UsageHeaderKinds::Chevron;

    // What the header reads of the model for the window.
    struct Inputs {
        HistoryRange range;
        bool settled = false;
        // Only while the range is settled.
        std::optional<Usage> usage;
        std::optional<SpendProgress> limit;
        double pendingSync = 0;
        std::optional<double> totalSpend;
        std::optional<double> totalTokens;
        // AI spend outside the service over the window: amounts and tokens summed.
        double outsideAmount = 0;
        double outsideTokens = 0;
        Coverage coverage = Coverage::complete;
        bool rangeFailed = false;
        bool spendLoading = false;
        bool headerStale = false;
        bool usageStale = false;
        // The token-rate card on the left is open.
        bool rateHoverShowing = false;
        // The cost split list was folded out.
        bool splitOpen = false;
    };

    using Line = UsageHeaderKinds::Line;
    struct Secondary {
        Line kind = Line::Dash;
        QString text;
        bool operator==(const Secondary&) const = default;
    };

    std::optional<BudgetFigure> figure;
    QString rightCaption;
    QString rightValue;
    std::optional<QString> balanceDetail;
    bool rightShowsTokens = false;
    bool meaningfulSavings = false;
    std::optional<CostSplit> split;
    QString spentValue;
    Coverage coverage = Coverage::complete;
    // The window's own figures are not in yet.
    bool pending = true;
    // Figures that may still change: pending, or AI spend loading, or cached figures.
    bool waiting = true;
    // "$2.00 / 1M".
    std::optional<QString> rate;
    bool tokensStale = true;
    bool rateOnRight = false;
    bool rateOnLeft = false;
    bool rateLoading = true;
    std::optional<QString> averagePerDay;
    QString spentCaption;
    Chevron chevron = Chevron::None;
    // Loading bars over the big figures.
    bool spentPlaceholder = true;
    bool rightPlaceholder = true;
    Secondary left;
    Secondary right;
    QString tooltip;
    // The cost split list is folded out under the secondary line.
    bool showsSplit = false;

    static UsageHeader make(const Inputs& in, const QDateTime& now, const Calendar& calendar,
                            const QLocale& locale = QLocale());

    // The right detail line is drawn in the warning colour.
    bool rightWarns() const { return right.kind == Line::Budget && figure && figure->over(); }
    // The budget card may open while its hold shows: a figure that no longer waits.
    bool budgetCardOpens(bool holdShowing) const { return holdShowing && figure && !waiting; }
    // The token-rate card under the right figure exists only with its "Avg" line.
    bool rightRateCard() const { return right.kind == Line::Average; }

    bool operator==(const UsageHeader&) const = default;
};
