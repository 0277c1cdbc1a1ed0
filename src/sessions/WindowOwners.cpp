/*
 * Asks the X server which processes own the normal windows, and brings one of those windows
 * forward. Both public functions open their own connection, take the first screen, walk the list
 * from normalWindows() and disconnect on return, so no state outlives a call. Each query waits for
 * its reply before the next one is sent, and a missing reply is read as an absent value or a
 * skipped window.
 */
#include "sessions/WindowOwners.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace WindowOwners {
namespace {

// Sole owner of an xcb connection. A move leaves null behind, so the connection is closed exactly
// once.
struct Connection {
    xcb_connection_t* raw = nullptr;
    Connection() = default;
    explicit Connection(xcb_connection_t* made) : raw(made) {}
    Connection(Connection&& other) noexcept : raw(std::exchange(other.raw, nullptr)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // xcb_connect returns an object even when connecting failed, and that one has to be released
    // too, so only null is tested here and not the error state.
    ~Connection() {
        if (raw)
            xcb_disconnect(raw);
    }
};

// xcb allocates replies with malloc, so they must go back through free and not delete.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// The 1 asks for existing atoms only: a name that no client has interned gives XCB_ATOM_NONE
// instead of a new atom, and property() then returns empty without asking the server.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = own(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit items of a window property; empty when it is absent.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type) {
    if (name == XCB_ATOM_NONE)
        return {};
    // The length is counted in 32-bit units, so at most 4096 items are read and a longer list is
    // cut there.
    auto reply = own(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 4096), nullptr));
    // Items of 8 or 16 bits are packed differently and would be misread through the uint32_t
    // pointer below.
    if (!reply || reply->format != 32)
        return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 12 bytes make 3 items.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<uint32_t>(items, items + count);
}

} // namespace

namespace {

// The viewable top-level windows of the normal kind, each with its owner's process id.
std::vector<std::pair<xcb_window_t, qint32>> normalWindows(xcb_connection_t* c, xcb_window_t root) {
    std::vector<std::pair<xcb_window_t, qint32>> out;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");

    std::vector<uint32_t> windows = property(c, root, clientList, XCB_ATOM_WINDOW);
    // An absent client list and one without entries look the same here; both lead to the root's
    // direct children.
    if (windows.empty()) {
        auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    for (const uint32_t window : windows) {
        auto attributes =
            own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        // The reply is null when the window was destroyed after the list was read.
        // Override-redirect windows, such as menus and tool tips, are not managed by the window
        // manager and are left out.
        if (!attributes || attributes->override_redirect ||
            attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const std::vector<uint32_t> types = property(c, window, typeAtom, XCB_ATOM_ATOM);
        // A window that states no type counts as normal; one that states several passes if the
        // normal type is among them.
        if (!types.empty() && std::find(types.begin(), types.end(), normal) == types.end())
            continue;
        const std::vector<uint32_t> pid = property(c, window, pidAtom, XCB_ATOM_CARDINAL);
        if (!pid.empty() && pid.front() > 0)
            out.emplace_back(window, static_cast<qint32>(pid.front()));
    }
    return out;
}

const xcb_screen_t* firstScreen(const Connection& connection) {
    // The error test has to come before xcb_get_setup, which gives no usable setup on a failed
    // connection.
    if (!connection.raw || xcb_connection_has_error(connection.raw))
        return nullptr;
    // The screen lies in memory owned by the connection, so the pointer must not be used after the
    // connection closes.
    return xcb_setup_roots_iterator(xcb_get_setup(connection.raw)).data;
}

Connection connectToDisplay() {
    // Read through Qt's lock, which every change of this process's variables takes.
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return {};
    return Connection{xcb_connect(display.constData(), nullptr)};
}

} // namespace

std::set<qint32> normalWindowPids() {
    std::set<qint32> owners;
    const Connection connection = connectToDisplay();
    const xcb_screen_t* screen = firstScreen(connection);
    if (!screen)
        return owners;
    for (const auto& [window, pid] : normalWindows(connection.raw, screen->root))
        owners.insert(pid);
    return owners;
}

bool activate(qint32 pid) {
    const Connection connection = connectToDisplay();
    const xcb_screen_t* screen = firstScreen(connection);
    if (!screen || pid <= 0)
        return false;
    xcb_connection_t* c = connection.raw;
    for (const auto& [window, owner] : normalWindows(c, screen->root)) {
        if (owner != pid)
            continue;
        // The manager's request (source 2: on the user's behalf) and, for a display without
        // one, the window raised and focused directly.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        // The message names the window to activate, although it is sent to the root window below.
        message.window = window;
        message.type = atom(c, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // A window manager selects substructure redirection on the root window, so an event sent
        // there with these masks reaches it.
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        // A round trip, so the requests reach the server before the connection closes.
        own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        // True means that a matching window was found and the requests were sent; whether the
        // manager or the server granted them is not checked.
        return true;
    }
    return false;
}

} // namespace WindowOwners
