#pragma once

// The routing illustration's and the spinning logo's QML types under "Corvane.Graphics 1.0"
// (after the view kit's); their QML files are at qrc:/graphics/. Once; later calls do nothing.
namespace GraphicsViews {

void install();

} // namespace GraphicsViews
