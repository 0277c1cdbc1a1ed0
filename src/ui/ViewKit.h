#pragma once

// The view kit for QML: registers its C++ types and the Colors, Metrics, Typeface, Motion and
// HoverKit singletons under "Corvane.UI 1.0" and the bundled typeface (once; later calls do
// nothing).
// Its QML files are at qrc:/ui/. Every view folder's own install calls it first.
namespace ViewKit {

void install();

} // namespace ViewKit
