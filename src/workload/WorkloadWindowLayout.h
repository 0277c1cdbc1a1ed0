#pragma once

#include "graphics/StrategyLoop.h"

#include <QRectF>

// The fixed metrics the editor's window, page and diagram share, so that the diagram's chips line
// up with the page's column and the window's width. In points.
namespace WorkloadWindowLayout {

inline constexpr double width = 680;
// The page's main column: name field, strategy picker, fields, error line, buttons.
inline constexpr double column = 464;
// Space on each side of the fields column, where remove buttons hang.
inline constexpr double gutter = 44;
inline constexpr double fieldLabelWidth = 96;
// How far the rows next to the diagram reach into it, above and below.
inline constexpr double diagramInset = 30;
inline constexpr double fieldsMaxHeight = 340;
// The fields' room the page keeps on a short screen (three rows of fields), or all they want
// when that is less; and its margins there.
inline constexpr double fieldsMinimum = 160;
inline constexpr double compactEdge = 24;
// Above the heading and below the buttons.
inline constexpr double edge = 52;
inline constexpr double diagramWidth = 680;

inline constexpr QRectF harnessRect{32, 0, 164, 44};
inline constexpr QRectF destinationRect{466, 0, 186, 36};
// Centred between the harness chip's right edge and the destinations' left edge.
inline constexpr QRectF strategyRect{(32 + 164 + 466) / 2.0 - 105, 0, 210, 58};
// Where the route illustration puts the strategy chip and the destination cards.
inline const DiagramLayout diagram{strategyRect, destinationRect};

} // namespace WorkloadWindowLayout
