#pragma once

#include <QString>

// Where OpenGL is drawn on the CPU (most virtual machines and remote desktops), the OpenGL scene
// graph redraws whole windows for every frame and every blink of a cursor, and the GL items
// rasterize their pictures a second time on top: the software scene graph repaints only what
// changed, and the views' own CPU pictures take the place of their shaders there.
namespace SoftwareRasterizer {

// Whether an OpenGL renderer string names a rasterizer that runs on the CPU.
bool names(const QString& renderer);

// The renderer string of the OpenGL the display offers; empty where it offers none.
QString probe();

// Chooses the software scene graph for every Qt Quick window of the process when the display's
// OpenGL is drawn on the CPU, unless the environment already chose a backend. Decided on the
// first call, which probes OpenGL (tens of milliseconds, so not on the way to the first title);
// only while no Qt Quick window exists, as the scene graph is the process's once one is made.
// Whether the software scene graph was chosen.
bool chooseSceneGraph();

} // namespace SoftwareRasterizer
