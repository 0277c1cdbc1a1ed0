// A stand-in desktop app with one window on the X display: copied under a desktop app's name, it
// maps a normal top-level window that names its process (_NET_WM_PID) and waits. Switches:
//   DESKTOP_FAKE_IGNORE_TERM=1  ignore SIGTERM (an app that will not quit)
//   DESKTOP_FAKE_TYPE=dock      make the window a dock instead of a normal window
//   SIGUSR1                     hide the window
//   DESKTOP_FAKE_NOTES=<path>   append "shown" once the server has the window mapped, and
//                               "ignored" at each SIGTERM ignored
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

std::atomic<bool> hide{false};
int notes = -1;

void note(const char* line) {
    if (notes < 0)
        return;
    const ssize_t written = write(notes, line, std::strlen(line)); // signal-safe
    (void)written;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace

int main() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTERM);
    sigaddset(&unblock, SIGUSR1);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    if (const char* path = std::getenv("DESKTOP_FAKE_NOTES"))
        notes = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (std::getenv("DESKTOP_FAKE_IGNORE_TERM"))
        signal(SIGTERM, [](int) { note("ignored\n"); });
    else
        signal(SIGTERM, SIG_DFL);
    signal(SIGUSR1, [](int) { hide = true; });

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    const char* type = std::getenv("DESKTOP_FAKE_TYPE");
    const xcb_atom_t kind =
        atom(c, type && !std::strcmp(type, "dock") ? "_NET_WM_WINDOW_TYPE_DOCK"
                                                   : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &kind);
    xcb_map_window(c, window);
    // A reply comes after the server has done every earlier request.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    note("shown\n");
    bool hidden = false;
    for (;;) {
        if (hide && !hidden) {
            xcb_unmap_window(c, window);
            xcb_flush(c);
            hidden = true;
        }
        usleep(20'000);
    }
}
