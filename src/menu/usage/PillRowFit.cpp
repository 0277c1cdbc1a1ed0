#include "menu/usage/PillRowFit.h"

#include "ui/Metrics.h"

#include <algorithm>
#include <cmath>

namespace PillRowFit {

namespace {
constexpr double iconWidth = Metrics::pillIconWidth();
constexpr double controlInset = 2 * Metrics::pillInset();
constexpr double pillGap = Metrics::pillGap();
constexpr double buttonChrome = Metrics::groupByChrome();
// The least gap between the pills and the button.
constexpr double clearance = 8;
constexpr double widest = 7;
constexpr double narrowest = 3;
} // namespace

double padding(const std::vector<Pill>& pills, double groupingWidth, double rowWidth) {
    double drawn = controlInset + pillGap * (double(pills.size()) - 1);
    for (const Pill& pill : pills)
        drawn += pill.icon ? iconWidth : pill.labelWidth;
    const double button = groupingWidth + buttonChrome;
    const double room =
        (rowWidth - clearance - button - drawn) / (2 * std::max<double>(double(pills.size()), 1));
    return std::clamp(std::floor(room), narrowest, widest);
}

} // namespace PillRowFit
