#pragma once

// Makes the chart views' C++ types known to QML under "Corvane.Charts 1.0", after the view kit's
// ("Corvane.UI 1.0"), which they build on; once. Their QML files are at qrc:/charts/.
namespace ChartViews {

void install();

} // namespace ChartViews
