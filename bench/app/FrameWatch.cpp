// What a person sees of one window from a program's start: starts the program, then grabs the
// pixels of the first top-level window that matches (24 pixels high at the top of the screen
// with --height 24, or titled NAME with --name NAME) as fast as the X server answers, and
// prints one line for each new picture: its time from the start in ms, the program's processor
// ms then, its size, a hash of its pixels and how many of them are black (on an X server whose
// root is black, the part of a window mapped or grown and not drawn yet). Stops after
// --seconds, or --quiet-ms after the last new picture once one was wholly drawn (no black
// pixel). With --frames DIR each picture is kept as DIR/<n>.ppm.
// Usage: bench_app_frames (--height H | --name NAME) [--seconds S] [--quiet-ms M]
// [--frames DIR] -- program [arguments]
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double processorMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 0; fields >> field; ++i) {
        if (i == 11)
            user = std::stoll(field);
        if (i == 12) {
            system = std::stoll(field);
            break;
        }
    }
    return double(user + system) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

template <typename T> using Reply = std::unique_ptr<T, decltype(&free)>;

struct Target {
    std::optional<int> height;
    std::string name;
};

std::string windowName(xcb_connection_t* x, xcb_window_t window) {
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr),
        free);
    if (!reply)
        return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       size_t(xcb_get_property_value_length(reply.get())));
}

struct Found {
    xcb_window_t window = 0;
    int width = 0, height = 0;
};

std::optional<Found> find(xcb_connection_t* x, xcb_window_t root, const Target& target) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr),
                                       free);
    if (!tree)
        return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // The topmost first: the last child is on top.
    for (int i = count - 1; i >= 0; --i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr),
            free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr), free);
        if (!geometry)
            continue;
        if (target.height ? geometry->height == *target.height && geometry->y == 0
                          : windowName(x, children[i]) == target.name)
            return Found{children[i], geometry->width, geometry->height};
    }
    return std::nullopt;
}

void keep(const std::string& path, const uint8_t* pixels, int width, int height) {
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << ' ' << height << "\n255\n";
    for (int i = 0; i < width * height; ++i) {
        const uint8_t rgb[3] = {pixels[i * 4 + 2], pixels[i * 4 + 1], pixels[i * 4]};
        file.write(reinterpret_cast<const char*>(rgb), 3);
    }
}

} // namespace

int main(int argc, char** argv) {
    Target target;
    double seconds = 10, quietMs = 0;
    std::string frames;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (option == "--height")
            target.height = std::atoi(value);
        else if (option == "--name")
            target.name = value;
        else if (option == "--seconds")
            seconds = std::atof(value);
        else if (option == "--quiet-ms")
            quietMs = std::atof(value);
        else if (option == "--frames")
            frames = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 64;
        }
        ++i;
    }
    if (i + 1 >= argc || (!target.height && target.name.empty())) {
        std::fprintf(stderr, "usage: bench_app_frames (--height H | --name NAME) [--seconds S]"
                             " [--quiet-ms M] [--frames DIR] -- program [arguments]\n");
        return 64;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;

    const double start = nowMs();
    pid_t child = 0;
    if (posix_spawn(&child, argv[i + 1], nullptr, nullptr, argv + i + 1, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[i + 1]);
        return 1;
    }
    uint64_t last = 0;
    double changed = 0;
    bool drawn = false;
    int kept = 0;
    while (nowMs() - start < seconds * 1e3) {
        if (drawn && quietMs > 0 && nowMs() - changed > quietMs)
            break;
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = 0;
            break;
        }
        const std::optional<Found> found = find(x, root, target);
        if (found && found->width > 0 && found->height > 0) {
            Reply<xcb_get_image_reply_t> image(
                xcb_get_image_reply(x,
                                    xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, found->window, 0, 0,
                                                  uint16_t(found->width), uint16_t(found->height),
                                                  ~0u),
                                    nullptr),
                free);
            if (image &&
                xcb_get_image_data_length(image.get()) >= found->width * found->height * 4) {
                const uint8_t* pixels = xcb_get_image_data(image.get());
                const int count = found->width * found->height;
                uint64_t hash = 1469598103934665603ull;
                int black = 0;
                for (int p = 0; p < count; ++p) {
                    const uint32_t pixel = uint32_t(pixels[p * 4]) |
                                           uint32_t(pixels[p * 4 + 1]) << 8 |
                                           uint32_t(pixels[p * 4 + 2]) << 16;
                    black += pixel == 0;
                    hash = (hash ^ pixel) * 1099511628211ull;
                }
                hash = (hash ^ uint64_t(found->width) << 16 ^ uint64_t(found->height)) *
                       1099511628211ull;
                if (hash != last) {
                    const double at = nowMs();
                    std::printf("%.1f %.0f %dx%d %016llx %d\n", at - start, processorMs(child),
                                found->width, found->height, static_cast<unsigned long long>(hash),
                                black);
                    std::fflush(stdout);
                    if (!frames.empty())
                        keep(frames + "/" + std::to_string(kept++) + ".ppm", pixels, found->width,
                             found->height);
                    last = hash;
                    changed = at;
                    drawn = drawn || black == 0;
                }
            }
        }
        usleep(2000);
    }
    if (child) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    xcb_disconnect(x);
    return 0;
}
