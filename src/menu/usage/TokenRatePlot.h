#pragma once

#include "charts/HistoryPlotModel.h"
#include "menu/usage/TokenRateCard.h"
#include "usage/ChartScale.h"
#include "usage/UsageHistory.h"

#include <QLocale>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The token-rate card's small line chart of dollars per million tokens: one white line for all
// traffic, one coloured line per model with a noticeable share of the tokens, a dollar axis on
// the left and a hover that picks the nearest day. Pure geometry and rules; the history plot
// draws the lines, the plot item the grid, the axis and the hover marks around them.
namespace TokenRatePlot {

inline constexpr double gutter = 38;
inline constexpr double top = 8;
inline constexpr double height = 112;

struct Line {
    QString id;
    std::uint32_t hex = 0;
    // One per day point.
    std::vector<double> rates;
    bool operator==(const Line&) const = default;
};

// Models with at least 5% of the tokens (else the first 3 groups), each day counted only where
// the model carried at least 1% of that day's tokens; only lines with a rate above 0.
std::vector<Line> lines(const std::vector<TokenRateCard::DayPoint>& points,
                        const UsageHistory* history);
ChartScale scale(const std::vector<TokenRateCard::DayPoint>& points,
                 const std::vector<Line>& lines);
// The focused model when it has a line.
std::optional<QString> focused(const std::vector<Line>& lines,
                               const std::optional<QString>& focusedModel);
// The focused line last (drawn on top), the others in their order.
std::vector<Line> drawOrder(std::vector<Line> lines, const std::optional<QString>& focused);

// The lines for the history plot: the model lines in draw order and the overall rate as its
// emphasised total, without fill or budget, drawn in, as fractions of the scale.
HistoryPlotModel plotModel(const std::vector<TokenRateCard::DayPoint>& points,
                           const std::vector<Line>& lines, const ChartScale& scale,
                           const std::optional<QString>& focused);

// The x of day i of n in a plot `width` wide, and the y of a value in one `plotHeight` high.
double x(int index, int count, double width);
double y(double value, const ChartScale& scale, double plotHeight);
// The day nearest to the pointer's x (the earlier of two equally near); none without days.
std::optional<int> nearest(double pointerX, int count, double width);
// Whether a hover move from one day to another plays a snap tick (with haptics on): not for
// the first hover, not within the same day, and only where it passes a snap day.
bool ticks(std::optional<int> from, int to, const std::vector<QString>& dates, double width);
// "$12" from 10 dollars up (the compact axis form), else the currency text with cents.
QString tickLabel(double value, const QLocale& locale = QLocale());

} // namespace TokenRatePlot
