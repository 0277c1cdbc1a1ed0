#pragma once

// Makes the panel's C++ types known to QML under "Corvane.Menu 1.0", after the charts' and the
// view kit's, which the panel shows (once; later calls do nothing). Its QML files are at
// qrc:/menu/.
namespace MenuViews {

void install();

} // namespace MenuViews
