#pragma once

// Makes the usage views' C++ types known to QML under "Corvane.Charts 1.0", after the panel's
// own ("Corvane.Menu 1.0"), which they build on; once. Their QML files are at qrc:/charts/.
namespace ChartViews {

void install();

} // namespace ChartViews
