#include "platform/KeyboardLayout.h"

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>
#include <vector>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <memory>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace KeyboardLayout {

namespace {

struct Keymap {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{nullptr, xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};
    xkb_layout_index_t group = 0;
};

// Read afresh each time: the layout can change while the app runs.
Keymap current() {
    Keymap k;
    k.context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!k.context)
        return k;
    if (xcb_connection_t* c = X11Connection::current();
        c && xkb_x11_setup_xkb_extension(
                 c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                 XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        const int32_t device = xkb_x11_get_core_keyboard_device_id(c);
        if (device >= 0) {
            k.keymap.reset(xkb_x11_keymap_new_from_device(k.context.get(), c, device,
                                                          XKB_KEYMAP_COMPILE_NO_FLAGS));
            if (k.keymap) {
                std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(
                    xkb_x11_state_new_from_device(k.keymap.get(), c, device), xkb_state_unref);
                if (state)
                    for (xkb_layout_index_t i = 0; i < xkb_keymap_num_layouts(k.keymap.get()); ++i)
                        if (xkb_state_layout_index_is_active(state.get(), i,
                                                             XKB_STATE_LAYOUT_EFFECTIVE) > 0)
                            k.group = i;
                return k;
            }
        }
    }
    k.keymap.reset(
        xkb_keymap_new_from_names(k.context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS));
    return k;
}

bool types(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t group, xkb_level_index_t level,
           std::uint32_t symbol) {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, key, group, level, &syms);
    for (int i = 0; i < n; ++i)
        if (syms[i] == symbol)
            return true;
    return false;
}

} // namespace

bool hasKeyTyping(std::uint32_t plain, std::uint32_t shifted) {
    const Keymap k = current();
    if (!k.keymap)
        return false;
    xkb_keymap* keymap = k.keymap.get();
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        const xkb_layout_index_t group =
            k.group < xkb_keymap_num_layouts_for_key(keymap, key) ? k.group : 0;
        if (types(keymap, key, group, 0, plain) && types(keymap, key, group, 1, shifted))
            return true;
    }
    return false;
}

std::optional<std::uint32_t> symbolAt(std::uint8_t keyCode) {
    const Keymap k = current();
    if (!k.keymap)
        return std::nullopt;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(k.keymap.get(), keyCode, k.group, 0, &syms) < 1)
        return std::nullopt;
    return syms[0];
}

namespace {

// Qt asks the server for these keyboard events on its own connection; this only listens.
class Changes : public QAbstractNativeEventFilter {
public:
    explicit Changes(std::uint8_t firstEvent) : firstEvent_(firstEvent) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != firstEvent_)
            return false;
        const std::uint8_t kind = reinterpret_cast<const std::uint8_t*>(event)[1];
        bool layout = kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY;
        if (kind == XCB_XKB_STATE_NOTIFY)
            layout = reinterpret_cast<xcb_xkb_state_notify_event_t*>(event)->changed &
                     XCB_XKB_STATE_PART_GROUP_STATE;
        if (layout)
            for (const auto& callback : callbacks)
                QTimer::singleShot(0, QCoreApplication::instance(), callback);
        return false;
    }
    std::vector<std::function<void()>> callbacks;

private:
    std::uint8_t firstEvent_;
};

} // namespace

void onChange(std::function<void()> changed) {
    static Changes* changes = []() -> Changes* {
        xcb_connection_t* c = X11Connection::current();
        if (!c)
            return nullptr;
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
        if (!xkb || !xkb->present)
            return nullptr;
        auto* made = new Changes(xkb->first_event);
        QCoreApplication::instance()->installNativeEventFilter(made);
        return made;
    }();
    if (changes)
        changes->callbacks.push_back(std::move(changed));
}

} // namespace KeyboardLayout
