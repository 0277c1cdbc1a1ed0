#pragma once

#include <QString>

// The window that has the keyboard focus as the window manager announces it.
namespace ActiveWindow {

// The class part of its WM_CLASS; empty without a window manager or an active window.
QString className();

} // namespace ActiveWindow
