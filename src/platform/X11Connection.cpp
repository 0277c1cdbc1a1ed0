/*
 * Asks Qt for its X11 interface on each call; the connection stays Qt's, so callers must not close
 * it.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>

namespace X11Connection {

xcb_connection_t* current() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace X11Connection
