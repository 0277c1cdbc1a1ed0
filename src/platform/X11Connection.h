#pragma once

struct xcb_connection_t;

// The application's own connection to the X server; none without a QGuiApplication on X11.
namespace X11Connection {

xcb_connection_t* current();

} // namespace X11Connection
