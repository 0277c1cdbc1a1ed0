#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

// The maker's wordmark in its design box of 79.983 x 32.625 points (y downwards), always drawn
// at its natural proportions, centred in the rectangle it is given.
namespace PelmWordmark {

inline constexpr double naturalWidth = 79.983;
inline constexpr double naturalHeight = 32.625;

QSizeF naturalSize();

struct Fit {
    double scale = 1;
    // Where the design box's top-left corner lands.
    QPointF origin;
};
Fit fitted(const QRectF& rect);

QPainterPath path(const QRectF& rect);

// The centre of mass of the ink in design-box points; computed once per process.
QPointF inkCentroid();
// The same measure for any outline drawn into a greyscale bitmap of the given pixel size:
// the weighted mean of the pixel centres, in pixels; none when nothing was drawn.
std::optional<QPointF> centroid(const QPainterPath& path, const QSize& pixels);

} // namespace PelmWordmark
