/*
 * Finds the class name of the focused X11 window in two steps: a property of the root window names
 * the active window, whose WM_CLASS then holds the text. Each request waits for its reply, and a
 * failure along the way gives an empty string.
 */
#include "platform/ActiveWindow.h"

#include "platform/X11Connection.h"

#include <QGuiApplication>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace ActiveWindow {

namespace {

// xcb allocates replies with malloc, so they need free, not delete.
struct Free {
    void operator()(void* p) const { free(p); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The 1 asks for existing atoms only: a name no client has interned yields none.
    std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

QString className() {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return {};
    std::unique_ptr<xcb_get_property_reply_t, Free> window(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // A window id takes four bytes; a shorter value must not be read as one.
    if (!window || xcb_get_property_value_length(window.get()) < 4)
        return {};
    const xcb_window_t focused = *static_cast<xcb_window_t*>(xcb_get_property_value(window.get()));
    std::unique_ptr<xcb_get_property_reply_t, Free> klass(xcb_get_property_reply(
        c, xcb_get_property(c, 0, focused, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!klass)
        return {};
    // Two NUL-terminated texts: the instance name, then the class.
    const char* text = static_cast<const char*>(xcb_get_property_value(klass.get()));
    const int length = xcb_get_property_value_length(klass.get());
    const QByteArray both(text, length);
    // "term\0Term\0" splits into "term", "Term" and an empty tail, so index 1 is the class.
    const QList<QByteArray> parts = both.split('\0');
    return parts.size() > 1 ? QString::fromUtf8(parts[1]) : QString();
}

} // namespace ActiveWindow
