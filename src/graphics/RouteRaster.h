#pragma once

#include "graphics/RouteUniforms.h"

#include <QImage>
#include <QSize>

// The route field drawn on the CPU, for the software renderer: the fragment function at every
// pixel centre, rows shared out over the machine's cores. Premultiplied ARGB, transparent where
// nothing is drawn.
namespace RouteRaster {

QImage render(const RouteUniforms& uniforms, QSize pixels);

} // namespace RouteRaster
