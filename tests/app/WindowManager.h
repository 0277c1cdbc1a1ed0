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
                         30s);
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
