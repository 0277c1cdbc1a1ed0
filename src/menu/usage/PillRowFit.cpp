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
constexpr double narrowest = 2;

// The pills without their padding; a label takes whole points, as its pill lays it out.
double drawn(const std::vector<Pill>& pills) {
    double width = controlInset + pillGap * (double(pills.size()) - 1);
    for (const Pill& pill : pills)
        width += pill.icon ? iconWidth : std::ceil(pill.labelWidth);
    return width;
}

double sides(const std::vector<Pill>& pills) {
    return 2 * std::max<double>(double(pills.size()), 1);
}
} // namespace

bool wraps(const std::vector<Pill>& pills, double groupingWidth, double rowWidth) {
    return drawn(pills) + narrowest * sides(pills) + clearance + std::ceil(groupingWidth) +
               buttonChrome >
           rowWidth + 0.5;
}

double padding(const std::vector<Pill>& pills, double groupingWidth, double rowWidth) {
    const double button =
        wraps(pills, groupingWidth, rowWidth) ? 0 : clearance + groupingWidth + buttonChrome;
    const double room = (rowWidth - button - drawn(pills)) / sides(pills);
    return std::clamp(std::floor(room), narrowest, widest);
}

} // namespace PillRowFit
