#pragma once

#include <QString>

// Where OpenGL is drawn on the CPU (most virtual machines and remote desktops), the OpenGL scene
// graph redraws whole windows for every frame and every blink of a cursor, and the GL items
// rasterize their pictures a second time on top: the software scene graph repaints only what
// changed, and the views' own CPU pictures take the place of their shaders there.
namespace SoftwareRasterizer {

// Whether an OpenGL renderer string names a rasterizer that runs on the CPU.
bool names(const QString& renderer);

// The renderer string of the OpenGL the display offers; empty where it offers none. Loads the
// driver into this process (with llvmpipe some 50 MB of LLVM that stay mapped).
QString probe();

// The argument under which the app prints probe() and exits.
inline const QString probeArgument = QStringLiteral("--gl-renderer");

// Starts probing in a child process of this program, so that the driver is never loaded here
// and the probe runs beside the start; chooseSceneGraph() takes its answer. Main thread only.
void startProbe(const QString& program);

// Chooses the software scene graph for every Qt Quick window of the process when the display's
// OpenGL is drawn on the CPU, unless the environment already chose a backend. Decided on the
// first call, from the child's probe (waited for if it still runs) or else a probe here; only
// while no Qt Quick window exists, as the scene graph is the process's once one is made.
// Whether the software scene graph was chosen.
bool chooseSceneGraph();

} // namespace SoftwareRasterizer
