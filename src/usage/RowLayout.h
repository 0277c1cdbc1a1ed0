#pragma once

#include "usage/HarnessModelBreakdown.h"
#include "usage/HistoryMetric.h"
#include "usage/UsageHistory.h"

#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Row metrics of the panel that live with the usage types: the width of a one-line text, used to
// size the value pills of the rows to their text, and the width of the detail cards. Other row
// metrics belong to the menu.
namespace RowLayout {

inline constexpr double detailCardMinWidth = 260;
inline constexpr double detailCardMaxWidth = 340;

// The raw width in points of a one-line text at a point size and weight.
using TextMeasurer = std::function<double(const QString& text, double size, QFont::Weight weight)>;

// A width rounded up to the next whole point: 31.2 gives 32, 31 stays 31.
double wholePoints(double width);

// The text's width in the application font, rounded up to a whole point; empty text is 0.
// The default measurer needs a QGuiApplication.
double measured(const QString& text, double size, QFont::Weight weight);

// The width of an agent row's value pill for its text, 0 to 190 points: the text at 10 points
// plus 2, within what the 211-point columns leave beside `beside` (12 points medium), the line
// `under` it (10 points, the token count) when that is wider, and the pill's 13-point accessory;
// 0 when they leave nothing.
double pillWidth(const QString& text, const QString& beside, const QString& under = QString());

// Replaces the measurer (tests pin widths with it) and returns the previous one; an empty
// measurer restores the font measurer.
TextMeasurer setTextMeasurer(TextMeasurer measurer);

// A detail card's width, 260 to 340 points: widened to fit the legend lines of a one-day
// history and every row of the breakdowns, each paired with the metric of its values.
double
detailCardWidth(const std::optional<UsageHistory>& history, HistoryMetric metric,
                const std::vector<std::pair<HarnessModelBreakdown, HistoryMetric>>& breakdowns);

} // namespace RowLayout
