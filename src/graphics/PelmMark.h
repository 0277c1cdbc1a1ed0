#pragma once

#include <QPainterPath>
#include <QRectF>

// The maker's mark: two closed outlines in a unit square (y downwards), stretched to the
// rectangle it is given. Filled with the non-zero rule.
namespace PelmMark {

QPainterPath path(const QRectF& rect);

} // namespace PelmMark
