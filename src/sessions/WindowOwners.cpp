#include "sessions/WindowOwners.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace WindowOwners {
namespace {

struct Connection {
    xcb_connection_t* raw = nullptr;
    ~Connection() {
        if (raw)
            xcb_disconnect(raw);
    }
};

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// The 32-bit items of a window property; empty when it is absent.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type) {
    if (name == XCB_ATOM_NONE)
        return {};
    auto reply = own(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<uint32_t>(items, items + count);
}

} // namespace

std::set<qint32> normalWindowPids() {
    std::set<qint32> owners;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return owners;
    Connection connection{xcb_connect(display, nullptr)};
    xcb_connection_t* c = connection.raw;
    if (xcb_connection_has_error(c))
        return owners;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return owners;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");

    std::vector<uint32_t> windows = property(c, screen->root, clientList, XCB_ATOM_WINDOW);
    if (windows.empty()) {
        auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    for (const uint32_t window : windows) {
        auto attributes =
            own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (!attributes || attributes->override_redirect ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::vector<uint32_t> types = property(c, window, typeAtom, XCB_ATOM_ATOM);
        if (!types.empty() && std::find(types.begin(), types.end(), normal) == types.end())
            continue;
        const std::vector<uint32_t> pid = property(c, window, pidAtom, XCB_ATOM_CARDINAL);
        if (!pid.empty() && pid.front() > 0)
            owners.insert(static_cast<qint32>(pid.front()));
    }
    return owners;
}

} // namespace WindowOwners
