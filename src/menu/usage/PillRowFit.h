#pragma once

#include <vector>

// How the range pills share one row with the group-by button: each pill keeps 7 on either side
// of its label, narrowed down to 2 as a picked range's longer label or a long grouping name
// crowds the row; where even that leaves the grouping's name no room, the button takes a row of
// its own under the pills and the name is never cut.
namespace PillRowFit {

// One pill's content: its label's width, or an icon's.
struct Pill {
    double labelWidth = 0;
    bool icon = false;
};

// The button does not fit beside the pills at their narrowest.
bool wraps(const std::vector<Pill>& pills, double groupingWidth, double rowWidth);
double padding(const std::vector<Pill>& pills, double groupingWidth, double rowWidth);

} // namespace PillRowFit
