#pragma once

#include <QStringList>

// Whether the windowing system the app's platform plugin will use can be reached, asked before
// the GUI application exists: without one, Qt aborts with its own message.
namespace GraphicalSession {

// True when the arguments or QT_QPA_PLATFORM name a platform that needs no display (offscreen,
// minimal, ...), or when the X server of DISPLAY or the Wayland compositor of WAYLAND_DISPLAY
// answers.
bool available(const QStringList& arguments);

inline const char* const missing = "Corvane needs a graphical session: no display could be opened.";

} // namespace GraphicalSession
