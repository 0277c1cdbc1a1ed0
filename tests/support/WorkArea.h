#pragma once

#include <QRect>
#include <cstdlib>
#include <xcb/xcb.h>

// The X server's free area, as a panel-drawing desktop announces it (_NET_WORKAREA): what Qt
// reports as each screen's available geometry. For x11 tests; the program links xcb.
namespace WorkArea {

inline void set(const QRect& area) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const char name[] = "_NET_WORKAREA";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    const quint32 values[] = {quint32(area.x()), quint32(area.y()), quint32(area.width()),
                              quint32(area.height())};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 4,
                        values);
    free(atom);
    // A round trip: the server has taken the change before this client goes (it may drop what
    // it has not read from a closed connection).
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

} // namespace WorkArea
