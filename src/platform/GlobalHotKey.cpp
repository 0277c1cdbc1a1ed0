/*
 * Grabs keys on the X root window and turns their press events into callbacks. A grab asks the
 * server once per lock-key variant, and only when all four succeed does it add an entry to the
 * shared event filter and hand out an object whose destruction removes both entry and grabs. The
 * filter compares incoming presses with its entries, drops a held key's repeats and queues the
 * callback on the event loop. Entries, the ignored lock mask and the pending count are shared
 * without a lock, so everything must stay on the main thread.
 */
#include "platform/GlobalHotKey.h"

#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>
#include <xcb/xcb.h>

namespace GlobalHotKey {

namespace {

xcb_window_t rootWindow(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The modifier bits (Mod1 to Mod5) that hold a key code, from the server's modifier map.
std::uint16_t maskHolding(xcb_connection_t* c, const std::vector<xcb_keycode_t>& keys) {
    std::uint16_t mask = 0;
    auto* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // Rows run Shift, Lock, Control, Mod1 to Mod5, so a key found in row 3 sets 1 << 3 = 8, the
    // Mod1 bit. A code of 0 is an empty slot.
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (const xcb_keycode_t code = codes[modifier * perModifier + i];
                code && std::find(keys.begin(), keys.end(), code) != keys.end())
                mask |= std::uint16_t(1u << modifier);
    free(reply);
    return mask;
}

// Key codes whose first symbol is one of the symbols.
std::vector<xcb_keycode_t> keysOf(xcb_connection_t* c, std::initializer_list<std::uint32_t> syms) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    std::vector<xcb_keycode_t> keys;
    auto* reply = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, xcb_keycode_t(first), std::uint8_t(count)), nullptr);
    if (!reply)
        return keys;
    const xcb_keysym_t* table = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    // Each level of a key is compared, not just the first, so a key with matches on two levels is
    // listed twice; maskHolding only searches the list, so that changes nothing.
    for (int i = 0; i < count; ++i)
        for (int level = 0; level < per; ++level)
            if (std::find(syms.begin(), syms.end(), table[i * per + level]) != syms.end())
                keys.push_back(xcb_keycode_t(first + i));
    free(reply);
    return keys;
}

struct Masks {
    std::uint16_t alt = XCB_MOD_MASK_1;
    std::uint16_t super = XCB_MOD_MASK_4;
    std::uint16_t numLock = XCB_MOD_MASK_2;
};

// A lookup that fails or finds no key yields 0, and the default from Masks then stands.
Masks masks(xcb_connection_t* c) {
    Masks m;
    // Alt_L, Alt_R; Super_L, Super_R; Num_Lock.
    if (const auto mask = maskHolding(c, keysOf(c, {0xffe9, 0xffea})))
        m.alt = mask;
    if (const auto mask = maskHolding(c, keysOf(c, {0xffeb, 0xffec})))
        m.super = mask;
    if (const auto mask = maskHolding(c, keysOf(c, {0xff7f})))
        m.numLock = mask;
    return m;
}

struct Entry {
    int id;
    xcb_keycode_t key;
    std::uint16_t mask;
    std::function<void()> pressed;
    // A held key repeats: as release and press at one time, or as presses alone.
    bool down = false;
    // Both times are the server's, in milliseconds; releasedAt stays 0 until the first release.
    xcb_timestamp_t lastPress = 0;
    xcb_timestamp_t releasedAt = 0;
};

// The X server's repeats come every few tens of milliseconds once a key is held; a release that
// never reached us (another client grabbed the keyboard meanwhile) stops counting after this.
constexpr xcb_timestamp_t heldGap = 1000;

int pendingPresses = 0; // presses whose callbacks have not run yet

class Presses : public QAbstractNativeEventFilter {
public:
    // Created on first use, which needs the application object to exist, and kept for the rest of
    // the process.
    static Presses& shared() {
        static Presses* presses = [] {
            auto* made = new Presses;
            QCoreApplication::instance()->installNativeEventFilter(made);
            return made;
        }();
        return *presses;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            // Matched by key alone, since the modifiers may be let go before the key.
            for (Entry& entry : entries)
                if (entry.key == release->detail && entry.down) {
                    entry.down = false;
                    entry.releasedAt = release->time;
                }
            return false;
        }
        if (kind != XCB_KEY_PRESS)
            return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Clears Caps Lock, Num Lock and, above the low eight bits, the pointer buttons: Control
        // with Num Lock on Mod2 arrives as 0x14 and becomes 0x04, which equals the entry's mask.
        const std::uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | ignored) & 0xff;
        for (Entry& entry : entries)
            if (entry.key == press->detail && entry.mask == state) {
                // Holding the shortcut toggles once, not at the key's repeat rate.
                const bool repeat = entry.down
                                        ? press->time - entry.lastPress < heldGap
                                        : entry.releasedAt != 0 && press->time == entry.releasedAt;
                // Set for repeats too, so the gap is measured from the latest press. Press at
                // 5000, release and press at 5500: equal times, a repeat; a bare press at 5530
                // comes 30 after the last, again a repeat.
                entry.down = true;
                entry.lastPress = press->time;
                // The toggle runs once the event has been handled.
                if (!repeat) {
                    ++pendingPresses;
                    // The lambda holds its own copy of the callback, so it still runs when the
                    // grab is dropped first. The count falls before the call, so pressPending no
                    // longer counts this press inside the callback.
                    QTimer::singleShot(0, QCoreApplication::instance(), [pressed = entry.pressed] {
                        --pendingPresses;
                        pressed();
                    });
                }
                // Swallowed, so Qt does not also treat the press as ordinary input.
                return true;
            }
        return false;
    }

    std::vector<Entry> entries;
    std::uint16_t ignored = XCB_MOD_MASK_2;
    int next = 0;
};

class XGrab : public Grab {
public:
    XGrab(xcb_connection_t* c, int id, xcb_keycode_t key, std::uint16_t mask,
          std::vector<std::uint16_t> variants)
        : c_(c), id_(id), key_(key), mask_(mask), variants_(std::move(variants)) {}
    ~XGrab() override {
        // The entry goes first, even when the connection has changed, so no later press can match
        // it.
        auto& entries = Presses::shared().entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [this](const Entry& e) { return e.id == id_; }),
                      entries.end());
        if (X11Connection::current() != c_)
            return; // the application's connection is gone
        for (const std::uint16_t extra : variants_)
            xcb_ungrab_key(c_, key_, rootWindow(c_), std::uint16_t(mask_ | extra));
        // xcb only buffers requests; the flush sends the ungrabs now.
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
    int id_;
    xcb_keycode_t key_;
    std::uint16_t mask_;
    std::vector<std::uint16_t> variants_;
};

} // namespace

Result grab(std::uint8_t keyCode, unsigned modifiers, std::function<void()> pressed) {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return {nullptr, noServer};
    const Masks m = masks(c);
    std::uint16_t mask = 0;
    if (modifiers & shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & alt)
        mask |= m.alt;
    if (modifiers & super)
        mask |= m.super;
    const xcb_window_t root = rootWindow(c);
    // A grab fires only for the exact modifier state, hence one per lock combination: Control+Alt
    // on the default masks is 12, grabbed as 12, 14, 28 and 30.
    const std::vector<std::uint16_t> extras{0, XCB_MOD_MASK_LOCK, m.numLock,
                                            std::uint16_t(XCB_MOD_MASK_LOCK | m.numLock)};
    std::vector<std::uint16_t> made;
    int status = 0;
    for (const std::uint16_t extra : extras) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(c, 1, root, std::uint16_t(mask | extra), keyCode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // Waits for the server's verdict on this one request, so the loop can stop at the first
        // refusal.
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            status = error->error_code;
            free(error);
            break;
        }
        made.push_back(extra);
    }
    if (status != 0) {
        for (const std::uint16_t extra : made)
            xcb_ungrab_key(c, keyCode, root, std::uint16_t(mask | extra));
        xcb_flush(c);
        return {nullptr, status};
    }
    Presses& presses = Presses::shared();
    presses.ignored = m.numLock;
    const int id = ++presses.next;
    presses.entries.push_back({id, keyCode, mask, std::move(pressed)});
    return {std::make_unique<XGrab>(c, id, keyCode, mask, made), 0};
}

bool pressPending() {
    return pendingPresses > 0;
}

} // namespace GlobalHotKey
