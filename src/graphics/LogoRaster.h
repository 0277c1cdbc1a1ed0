#pragma once

#include "graphics/LogoCamera.h"

#include <QImage>

class LogoEnvironment;
struct LogoMesh;

// The spinning logo drawn on the CPU for the software renderer, as the GPU draws it: triangles
// depth-tested at four samples a pixel, each pixel shaded at its centre once per triangle nearest
// at one of its samples, and the samples averaged. Premultiplied ARGB, transparent around it.
namespace LogoRaster {

QImage render(const LogoMesh& mesh, const LogoCamera& camera, const LogoEnvironment& environment,
              QSize pixels);
// The pictures drawn in this process so far, on any thread.
int drawn();

} // namespace LogoRaster
