#pragma once

#include "support/Wait.h"

#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

// openbox managing the test's display for the life of this object. For x11 tests; the program
// links xcb.
class WindowManager {
public:
    static bool installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
    }

    // Starts it and waits until it manages the screen: it owns the WM selection and names its
    // check window on the root (what clients read to know a window manager runs).
    bool start() {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!process_->waitForStarted())
            return false;
        using namespace std::chrono_literals;
        return waitUntil([this] { return process_->state() == QProcess::Running && manages(); },
                         30s) &&
               settled();
    }

    ~WindowManager() {
        if (!process_ || process_->state() == QProcess::NotRunning)
            return;
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished();
        }
    }

    // A top-level window's place on the screen as the X server has it: the WM's frame around it
    // when it has one, else the window itself. Empty when no such window is shown.
    static QRect frameOf(xcb_window_t window) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        QRect result;
        xcb_window_t top = window;
        // Climbs to the child of the root that holds the window: the WM's frame.
        for (;;) {
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr);
            if (!tree)
                break;
            const xcb_window_t parent = tree->parent;
            free(tree);
            if (parent == root || parent == XCB_NONE)
                break;
            top = parent;
        }
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(c, xcb_get_geometry(c, top), nullptr)) {
            if (viewable)
                result = QRect(g->x, g->y, g->width + 2 * g->border_width,
                               g->height + 2 * g->border_width);
            free(g);
        }
        xcb_disconnect(c);
        return result;
    }

private:
    // openbox names its check window before it has started: what it reads of the display while
    // starting waits for the next event to reach it, so a window mapped then stays unmanaged
    // until something else happens on the screen. A window of our own that it frames, with the
    // root touched until then, shows it is past that.
    static bool settled() {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(c, probe);
        const char name[] = "_CORVANE_TEST_WAKE";
        xcb_intern_atom_reply_t* wake =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = wake ? wake->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(wake);
        using namespace std::chrono_literals;
        const bool framed = waitUntil(
            [&] {
                const uint8_t touch = 1;
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom, XCB_ATOM_CARDINAL,
                                    8, 1, &touch);
                xcb_flush(c);
                xcb_query_tree_reply_t* tree =
                    xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr);
                const bool reparented = tree && tree->parent != screen->root;
                free(tree);
                return reparented;
            },
            30s);
        xcb_delete_property(c, screen->root, atom);
        xcb_destroy_window(c, probe);
        xcb_disconnect(c);
        return framed;
    }

    static bool manages() {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const auto intern = [c](const char* name) {
            xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
            free(r);
            return atom;
        };
        bool owned = false;
        if (xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                c, xcb_get_selection_owner(c, intern("WM_S0")), nullptr)) {
            owned = owner->owner != XCB_NONE;
            free(owner);
        }
        bool checked = false;
        if (xcb_get_property_reply_t* p = xcb_get_property_reply(
                c,
                xcb_get_property(c, 0, root, intern("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0,
                                 1),
                nullptr)) {
            checked = xcb_get_property_value_length(p) == 4;
            free(p);
        }
        xcb_disconnect(c);
        return owned && checked;
    }

    std::unique_ptr<QProcess> process_;
};
