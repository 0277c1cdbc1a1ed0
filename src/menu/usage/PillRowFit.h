#pragma once

#include <vector>

// How much room each range pill keeps on either side of its label when the pills share one row
// with the group-by button: 7, narrowed down to 3 as a picked range's longer label or a long
// grouping name crowds the row, before the grouping's name has to elide.
namespace PillRowFit {

// One pill's content: its label's width, or an icon's.
struct Pill {
    double labelWidth = 0;
    bool icon = false;
};

double padding(const std::vector<Pill>& pills, double groupingWidth, double rowWidth);

} // namespace PillRowFit
