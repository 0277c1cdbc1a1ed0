/*
 * Asks the X server who owns the _NET_WM_CM_S0 selection, which a compositing manager holds while
 * it runs.
 */
#include "platform/Compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace Compositing {

bool active() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t* c = x11->connection();
    // The suffix S0 names screen 0, the only screen asked about.
    const QByteArray name = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.constData()), nullptr);
    if (!atom)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
    const bool running = owner && owner->owner != XCB_NONE;
    // xcb replies are malloc'ed and belong to the caller; free() accepts the null of a failed
    // request.
    free(owner);
    free(atom);
    return running;
}

} // namespace Compositing
