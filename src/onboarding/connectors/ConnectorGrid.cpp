#include "onboarding/connectors/ConnectorGrid.h"

#include "setup/ConnectorCatalog.h"

#include <algorithm>
#include <cmath>

namespace ConnectorGrid {

int fittingRows(std::optional<double> visibleHeight) {
    if (!visibleHeight)
        return ConnectorCatalog::maxVisibleRows;
    // The connectors page is 592 points tall with its three base rows; each further row needs
    // 116 points, and 24 points of the screen stay free.
    const double rows = std::trunc((*visibleHeight - 24 + height(3) - 592 + rowGap) / 116);
    return std::max(1, static_cast<int>(rows));
}

double height(int rows) {
    return rows * rowHeight + std::max(rows - 1, 0) * rowGap;
}

} // namespace ConnectorGrid
