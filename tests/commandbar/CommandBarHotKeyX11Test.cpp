#include "commandbar/CommandBarHotKey.h"
#include "platform/GlobalHotKey.h"
#include "platform/KeyPositions.h"
#include "support/Wait.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Another X client that holds a key grab of its own.
class OtherClient {
public:
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(c_); }
    int grab(std::uint8_t key, std::uint16_t mask) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_grab_key_checked(c_, 1, root, mask, key, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
        const int code = error ? error->error_code : 0;
        free(error);
        return code;
    }

private:
    xcb_connection_t* c_;
};

// Counts the server's presses of one key. Installed after the hot key's own filter, it is asked
// first and sees them all.
class PressCount : public QAbstractNativeEventFilter {
public:
    explicit PressCount(std::uint8_t key) : key_(key) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PressCount() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<xcb_key_press_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_KEY_PRESS &&
            event->detail == key_)
            ++count;
        return false;
    }
    int count = 0;

private:
    std::uint8_t key_;
};

} // namespace

TEST(CommandBarHotKeyX11, TheShortcutTogglesWhateverLockKeysAreOnAndARefusalKeepsTheOldOne) {
    int presses = 0;
    CommandBarHotKey::setPressed([&] { ++presses; });
    const SearchShortcut standard = SearchShortcut::standard();
    ASSERT_TRUE(CommandBarHotKey::registerShortcut(standard));
    const int registrations = CommandBarHotKey::systemRegistrations();

    ASSERT_TRUE(xdotool({"key", "shift+super+k"}));
    EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
    // With Caps Lock and then Num Lock on, the same key still reaches the bar.
    for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
        ASSERT_TRUE(xdotool({"key", lock}));
        ASSERT_TRUE(xdotool({"key", "shift+super+k"}));
        ASSERT_TRUE(xdotool({"key", lock}));
    }
    EXPECT_TRUE(waitUntil([&] { return presses == 3; }));
    // Other modifiers are another key.
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+super+k"}));
    QCoreApplication::processEvents();

    // The same shortcut again asks nothing of the server.
    EXPECT_TRUE(CommandBarHotKey::registerShortcut(standard));
    EXPECT_EQ(CommandBarHotKey::systemRegistrations(), registrations);

    // A key another client holds is refused, and the earlier shortcut keeps working.
    OtherClient other;
    const std::uint8_t j = *KeyPositions::xKeyCode(38);
    ASSERT_EQ(other.grab(j, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_4), 0);
    const SearchShortcut taken{38, SearchShortcut::control | SearchShortcut::command, "J"};
    EXPECT_FALSE(CommandBarHotKey::registerShortcut(taken));
    EXPECT_EQ(CommandBarHotKey::registered(), standard);
    ASSERT_TRUE(xdotool({"key", "shift+super+k"}));
    EXPECT_TRUE(waitUntil([&] { return presses == 4; }));

    // A free shortcut replaces it; after unregistering, the same one is grabbed anew.
    const SearchShortcut free{40, SearchShortcut::option | SearchShortcut::command, "K"};
    ASSERT_TRUE(CommandBarHotKey::registerShortcut(free));
    ASSERT_TRUE(xdotool({"key", "shift+super+k", "alt+super+k"}));
    EXPECT_TRUE(waitUntil([&] { return presses == 5; }));
    CommandBarHotKey::unregister();
    ASSERT_TRUE(xdotool({"key", "alt+super+k"}));
    QCoreApplication::processEvents();
    const int before = CommandBarHotKey::systemRegistrations();
    ASSERT_TRUE(CommandBarHotKey::registerShortcut(free));
    EXPECT_EQ(CommandBarHotKey::systemRegistrations(), before + 1);
    ASSERT_TRUE(xdotool({"key", "alt+super+k"}));
    EXPECT_TRUE(waitUntil([&] { return presses == 6; }));
    EXPECT_EQ(presses, 6);
    CommandBarHotKey::unregister();
}

TEST(CommandBarHotKeyX11, AKeyWithoutAPlaceOnTheKeyboardIsRefused) {
    EXPECT_EQ(KeyPositions::xKeyCode(200), std::nullopt);
    EXPECT_FALSE(CommandBarHotKey::registerShortcut({200, SearchShortcut::command, "?"}));
}

TEST(CommandBarHotKeyX11, HoldingTheShortcutDownTogglesOnce) {
    int presses = 0;
    CommandBarHotKey::setPressed([&] { ++presses; });
    const SearchShortcut standard = SearchShortcut::standard();
    ASSERT_TRUE(CommandBarHotKey::registerShortcut(standard));
    PressCount seen(*KeyPositions::xKeyCode(standard.keyCode));
    ASSERT_TRUE(xdotool({"keydown", "shift+super+k"}));
    // The server repeats the held key once its delay has passed.
    EXPECT_TRUE(waitUntil([&] { return seen.count >= 4; }));
    ASSERT_TRUE(xdotool({"keyup", "shift+super+k"}));
    // The next press after the release is a new one.
    ASSERT_TRUE(xdotool({"key", "shift+super+k"}));
    EXPECT_TRUE(waitUntil([&] { return seen.count >= 5 && presses >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 2);
    CommandBarHotKey::unregister();
}
