#pragma once

#include "graphics/RouteFragment.h"
#include "graphics/RouteUniforms.h"

#include <QImage>
#include <QRegion>
#include <QSize>

// The route field drawn on the CPU, for the software renderer: the fragment function at every
// pixel centre, rows shared out over the machine's cores. Premultiplied ARGB, transparent where
// nothing is drawn.
namespace RouteRaster {

QImage render(const RouteUniforms& uniforms, QSize pixels);
// A frame already prepared, at `scale` pixels a point.
QImage render(const RouteFragment::Frame& frame, float scale, QSize pixels);
// The frame into these pixels of the image (each one set); a large region shared out too.
void paint(QImage& image, const RouteFragment::Frame& frame, float scale, const QRegion& pixels);

} // namespace RouteRaster
