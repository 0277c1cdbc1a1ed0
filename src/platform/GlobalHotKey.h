#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// System-wide hot keys: passive key grabs on the X server's root window, each also made with
// Caps Lock and Num Lock held so the key works whatever their state. A press reaches its
// callback on the main thread, after the X event has been handled; a held key's repeats do not.
// Main thread only.
namespace GlobalHotKey {

enum Modifier : unsigned { shift = 1, control = 2, alt = 4, super = 8 };

// Status of a grab without an X server to grab on.
inline constexpr int noServer = -1;
// The X error of a key another client has grabbed.
inline constexpr int badAccess = 10;

// One grab in force; dropping it ungrabs the key.
class Grab {
public:
    virtual ~Grab() = default;
};

struct Result {
    std::unique_ptr<Grab> grab; // set exactly when status is 0
    int status = noServer;
};

// Grabs the key (an X key code) with exactly the modifiers; the X error code when the server
// refuses any of the four grabs, none of which then stays.
Result grab(std::uint8_t keyCode, unsigned modifiers, std::function<void()> pressed);

// True from a press until its callback has run. The key's grab takes the focus from the
// application's window meanwhile, which is no sign that the user left it.
bool pressPending();

} // namespace GlobalHotKey
