#pragma once

// Makes the search setup page's C++ types known to QML under "Corvane.Search 1.0" (once; later
// calls do nothing). Its QML files are at qrc:/search/.
namespace SearchViews {

void install();

} // namespace SearchViews
