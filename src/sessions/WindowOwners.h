#pragma once

#include <QtGlobal>
#include <set>

// The owners of the windows on the X display: what a desktop app shows on screen.
namespace WindowOwners {

// The process ids (from _NET_WM_PID) of the mapped top-level windows of the normal kind on the
// display named by $DISPLAY: the window manager's client list when it keeps one, else the root's
// children. Docks, the desktop, menus and tool tips do not count. Empty without a display.
std::set<qint32> normalWindowPids();

// Asks the window manager to bring forward the first such window of the process (and raises it
// where no manager runs); false when the process shows none.
bool activate(qint32 pid);

} // namespace WindowOwners
