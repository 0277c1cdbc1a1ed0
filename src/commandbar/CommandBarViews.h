#pragma once

// Makes the command bar's C++ types known to QML under "Corvane.CommandBar 1.0" (once); its QML
// files are at qrc:/commandbar/.
namespace CommandBarViews {

void install();

} // namespace CommandBarViews
